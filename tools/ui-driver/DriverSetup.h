#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vestril::uidriver {

// The command line of the driver.
struct Options {
    std::string configurationPath;
    // The X display to show the window on; offscreen without one.
    std::optional<std::string> display;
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

// Loads the configuration as the application does: decoded and checked, made current, read
// through the placeholder filler, its variables registered. The error's description when it does
// not load.
std::optional<std::string> loadConfiguration(const std::string& path);

// The window the driver shows while the application's own window is not there: the root view,
// named "root", at the configured minimum size.
std::unique_ptr<QWidget> makeRootWindow();

} // namespace vestril::uidriver
