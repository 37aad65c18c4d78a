#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
class AppDelegateService;
class CustomWindowAppDelegateService;
} // namespace vestril::app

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

// Loads the configuration through the application's manager, as the application does ("-c" with
// the file's absolute path): found, its owner and mode checked, decoded, made current, its
// variables registered, then read through the placeholder filler. The problem's log message when
// it does not load.
std::optional<std::string> loadConfiguration(const std::string& path);

// Shows the application's window as its window service builds it at the end of launching: the
// window named "root" with its main menu. Keep the service for as long as the window is wanted.
std::shared_ptr<app::CustomWindowAppDelegateService> showApplicationWindow();

// The application's services that the views depend on, launched as the application launches them
// (the user, domain and operating-system placeholders, the input variables): every one told that
// launching will finish, then that it did. Tell them `applicationWillTerminate` when the driver
// ends, so the inputs are saved as on quitting.
using Services = std::vector<std::shared_ptr<app::AppDelegateService>>;
Services launchApplicationServices();
void terminateApplicationServices(const Services& services);

} // namespace vestril::uidriver
