/*
 * Turns the command line into options, then prepares the process for them. Parsing yields either
 * options or an error message and touches nothing outside. The other two functions change the
 * environment and the standard descriptors.
 */
#include "tools/ui-driver/DriverOptions.h"

#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vestril::uidriver {

namespace {

// The whole text must be a non-negative number: "3" gives 3, while "3x", "-1" and an empty text
// give nothing.
std::optional<int> descriptorIn(const std::string& text) {
    int descriptor = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, descriptor);
    if (error != std::errc() || stop != end || descriptor < 0) {
        return std::nullopt;
    }
    return descriptor;
}

} // namespace

// Help returns at once, even without a configuration, but an error in an earlier argument comes
// first. A repeated option keeps its last value.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return {options, {}};
        }
        const bool takesValue = argument == "-c" || argument == "--display" || argument == "--answers";
        if (!takesValue) {
            return {std::nullopt, "unknown argument '" + argument + "'"};
        }
        if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
            return {std::nullopt, argument + " needs a value"};
        }
        // Whatever follows an option is its value, even if it starts with a dash; the increment
        // skips it in the loop.
        const std::string& value = arguments[++index];
        if (argument == "-c") {
            options.configurationPath = value;
        } else if (argument == "--display") {
            options.display = value;
        } else if (const auto descriptor = descriptorIn(value)) {
            options.answers = *descriptor;
        } else {
            return {std::nullopt, "--answers needs a descriptor number"};
        }
    }
    if (options.configurationPath.empty()) {
        return {std::nullopt, "no configuration given (-c FILE)"};
    }
    return {options, {}};
}

// Must run before the Qt application object is created, since Qt reads these variables then.
// Without a display option, a platform already set in the environment is kept.
void choosePlatform(const Options& options) {
    if (options.display) {
        ::setenv("DISPLAY", options.display->c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else if (!std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// Returns the descriptor for answers, or -1 if it can't be duplicated or isn't open.
int separateAnswers(const Options& options) {
    const int answers = options.answers ? *options.answers : ::dup(STDOUT_FILENO);
    if (answers < 0 || ::fcntl(answers, F_GETFD) < 0) {
        return -1;
    }
    // Neither the scripts the application runs nor its other children inherit the channel.
    ::fcntl(answers, F_SETFD, FD_CLOEXEC);
    // Standard output now leads to standard error, so stray prints can't mix with the answers; if
    // the answers use standard output itself, it stays.
    if (answers != STDOUT_FILENO) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    return answers;
}

} // namespace vestril::uidriver
