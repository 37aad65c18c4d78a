#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::confcheck {

using Arguments = std::vector<std::string>;

// Exit codes: 64 is the usual code for a wrong command line.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 64;

// One command of the checker. It gets the arguments after its option and writes to the given
// streams, so that tests run it in-process. The command with an empty option gets every argument
// of a command line whose first argument is no option.
struct Command {
    std::string_view option;
    std::string_view argumentsHelp;
    std::string_view summary;
    int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

// Every command, in the order the usage shows them.
const std::vector<Command>& commands();

// The usage text.
std::string usage();

// Reports a wrong command line on `err` with the usage and returns exitUsage.
int usageError(std::ostream& err, std::string_view problem);

// Runs the command named by the first argument (the program name excluded).
int run(const Arguments& arguments, std::ostream& out, std::ostream& err);

} // namespace vestril::confcheck
