#pragma once

#include "programs/vesk-notifier/ToolEnvironment.h"

#include <ostream>
#include <string>
#include <vector>

namespace vestril::notifier {

// The vesk-notifier command line: parses the arguments, runs one subcommand and gives the exit status
// (0 done, 1 failed, 64 refused command line).
class VeskNotifierCommand {
public:
    static constexpr int usageError = 64;

    explicit VeskNotifierCommand(ToolEnvironment environment);

    // The arguments without the program name.
    int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) const;

private:
    ToolEnvironment m_environment;
};

} // namespace vestril::notifier
