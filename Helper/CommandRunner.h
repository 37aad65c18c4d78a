#pragma once

#include "ShellCommands/Completion.h"

#include <string>
#include <vector>

namespace vestril::helper {

// Runs one program for the helper's own needs (stopping its units), so that tests can stand in for
// the system's service manager.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual void run(std::string executablePath, std::vector<std::string> arguments,
                     commander::Completion completion) = 0;
};

// Through the shell-command runner.
class CommanderRunner : public CommandRunner {
public:
    void run(std::string executablePath, std::vector<std::string> arguments,
             commander::Completion completion) override;
};

} // namespace vestril::helper
