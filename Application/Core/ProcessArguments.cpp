/*
 * Finds option values in the process's full argument list, which is read once and then shared.
 */
#include "Application/Core/ProcessArguments.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vestril::app {

std::optional<std::string> commandLineValue(std::string_view option, bool isLong,
                                            const std::vector<std::string>& arguments) {
    const std::string optionText = (isLong ? "--" : "-") + std::string(option);
    const auto found = std::find(arguments.begin(), arguments.end(), optionText);
    // Only the first exact match counts, and the next argument is its value even if it looks like
    // an option. For "config" as a long option, "--config" followed by "a.plist" gives "a.plist",
    // while "--config=a.plist" does not match.
    if (found == arguments.end() || std::next(found) == arguments.end()) {
        return std::nullopt;
    }
    return *std::next(found);
}

std::optional<std::string> commandLineValue(std::string_view option, bool isLong) {
    return commandLineValue(option, isLong, processArguments());
}

const std::vector<std::string>& processArguments() {
    // Qt keeps only what it did not take for itself; the kernel's copy is the whole command line.
    static const std::vector<std::string> arguments = [] {
        std::vector<std::string> read;
        std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
        std::string argument;
        // Arguments end in a null byte, so empty ones are kept. An unreadable file leaves the list
        // empty.
        while (std::getline(commandLine, argument, '\0')) {
            read.push_back(argument);
        }
        return read;
    }();
    return arguments;
}

} // namespace vestril::app
