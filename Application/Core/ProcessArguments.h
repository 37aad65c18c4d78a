#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// The value of a command-line option: the argument right after the first argument that is exactly
// "-" + name (short) or "--" + name (long), whatever that argument is. None when the option is
// absent or is the last argument. Argument 0, the program, takes part like any other.
std::optional<std::string> commandLineValue(std::string_view option, bool isLong,
                                            const std::vector<std::string>& arguments);

// The same over the process's own arguments.
std::optional<std::string> commandLineValue(std::string_view option, bool isLong);

// The process's arguments as it was started with them, read once.
const std::vector<std::string>& processArguments();

} // namespace vestril::app
