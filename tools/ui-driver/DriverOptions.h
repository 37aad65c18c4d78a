#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vestril::uidriver {

// The command line of the driver.
struct Options {
    std::string configurationPath;
    // The X display to show the window on; offscreen without one.
    std::optional<std::string> display;
    // The descriptor the answers go to; the standard output the driver was started with without one.
    std::optional<int> answers;
    bool help = false;
};

// The options, or the problem with the command line.
struct ParsedOptions {
    std::optional<Options> options;
    std::string problem;
};
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

// Chooses the display before the application object exists: the one given, else offscreen unless
// the environment already names a platform.
void choosePlatform(const Options& options);

// Keeps the answer channel apart from everything the application prints: the descriptor the
// answers go to (the original standard output, or the one given), with the application's standard
// output pointed at standard error from now on. -1 when the given descriptor is not open.
int separateAnswers(const Options& options);

} // namespace vestril::uidriver
