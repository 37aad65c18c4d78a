/*
 * Turns the command line into options, picks the Qt platform, and brings up the application's
 * configuration, window and services inside the driver's process. choosePlatform must run before
 * the QApplication is created, because Qt reads the variables it sets at that moment. Bad
 * arguments and a configuration that does not load come back as text rather than exceptions. The
 * list from launchApplicationServices is the one to hand to terminateApplicationServices at the
 * end.
 */
#include "tools/ui-driver/DriverSetup.h"

#include "Application/Actions/ActionSetsAppDelegateService.h"
#include "Application/App/AppDelegateService.h"
#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/Inputs/InputVariablesAppDelegateService.h"
#include "Application/Manager/AppManager.h"
#include "Application/Placeholders/DomainPlaceholdersAppDelegateService.h"
#include "Application/Placeholders/OsPlaceholdersAppDelegateService.h"
#include "Application/Placeholders/UserPlaceholdersAppDelegateService.h"
#include "Application/Requests/RequestManagerAppDelegateService.h"

#include <cstdlib>
#include <filesystem>

namespace vestril::uidriver {

// Reads from left to right and stops at the first problem or help request. A repeated option
// overwrites the earlier one, so the last "-c" wins.
ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Returns at once, so help needs no "-c" and later arguments go unchecked. A bad argument
        // before it still wins: "--bad -h" reports the unknown argument.
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return {options, {}};
        }
        const bool takesValue = argument == "-c" || argument == "--display";
        if (!takesValue) {
            return {std::nullopt, "unknown argument '" + argument + "'"};
        }
        // An empty value counts as a missing one. A leading dash is not looked at: "-c --display"
        // takes "--display" as the path.
        if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
            return {std::nullopt, argument + " needs a value"};
        }
        // Steps onto the value, and the loop's own increment then steps past it: with {"-c",
        // "a.json", "--display", ":1"} the index goes from 0 to 1 here, then to 2.
        const std::string& value = arguments[++index];
        if (argument == "-c") {
            options.configurationPath = value;
        } else {
            options.display = value;
        }
    }
    if (options.configurationPath.empty()) {
        return {std::nullopt, "no configuration given (-c FILE)"};
    }
    return {options, {}};
}

void choosePlatform(const Options& options) {
    // A display given on the command line replaces whatever the environment holds, for both
    // variables.
    if (options.display) {
        ::setenv("DISPLAY", options.display->c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else if (!std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

std::optional<std::string> loadConfiguration(const std::string& path) {
    // The manager takes a name and looks for it in its folders; an absolute path names the file.
    std::error_code error;
    // The overload with an error code does not throw; on failure the path is passed on as it was
    // given.
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    app::AppManager& manager = app::AppManager::shared();
    const auto loaded = manager.initialize({"vestril-ui-driver", "-c", error ? path : file.string()});
    if (!loaded) {
        return app::AppManager::configurationProblemMessage(loaded.error());
    }
    // Reached only once initialize has succeeded; an empty result then means that the
    // configuration is loaded and the manager started.
    manager.start();
    return std::nullopt;
}

std::shared_ptr<app::CustomWindowAppDelegateService> showApplicationWindow() {
    auto service = std::make_shared<app::CustomWindowAppDelegateService>();
    service->applicationDidFinishLaunching(
        app::AppNotification{std::string(app::LifecycleNotifications::didFinishLaunching)});
    return service;
}

Services launchApplicationServices() {
    // In the application's order, without the window (shown apart), the termination, admin and
    // login-relaunch services, which change the session rather than the views.
    Services services{std::make_shared<app::UserPlaceholdersAppDelegateService>(),
                      std::make_shared<app::DomainPlaceholdersAppDelegateService>(),
                      std::make_shared<app::InputVariablesAppDelegateService>(),
                      std::make_shared<app::RequestManagerAppDelegateService>(),
                      std::make_shared<app::ActionSetsAppDelegateService>(),
                      std::make_shared<app::OsPlaceholdersAppDelegateService>()};
    const app::AppNotification willFinish{std::string(app::LifecycleNotifications::willFinishLaunching)};
    const app::AppNotification didFinish{std::string(app::LifecycleNotifications::didFinishLaunching)};
    // Two separate passes, so that every service has finished its first phase before any enters
    // the second. In one merged loop, a service would be told that launching did finish before the
    // later ones had prepared.
    for (const auto& service : services) {
        service->applicationWillFinishLaunching(willFinish);
    }
    for (const auto& service : services) {
        service->applicationDidFinishLaunching(didFinish);
    }
    return services;
}

// Tells the services in launch order, not in reverse. They stay alive afterwards, for as long as
// the caller keeps the list.
void terminateApplicationServices(const Services& services) {
    const app::AppNotification willTerminate{std::string(app::LifecycleNotifications::willTerminate)};
    for (const auto& service : services) {
        service->applicationWillTerminate(willTerminate);
    }
}

} // namespace vestril::uidriver
