#pragma once

#include "Application/App/LoginRelaunch.h"
#include "Application/App/ServiceableAppDelegate.h"
#include "Application/Manager/HelperAccess.h"
#include "Application/Termination/TerminationScript.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Coding/ConfigurationEnums.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vestril::app {

class AppTerminationManager;
class CustomWindowAppDelegateService;

// The application's delegate: starts the application model before any service runs, forwards the
// lifecycle to its services in their fixed order, logs the end of launching and the start of
// termination, decides whether closing the last window ends the application, and answers the
// termination request by closing the windows and running the termination script.
class AppDelegate : public ServiceableAppDelegate {
public:
    struct Settings {
        // The application model's start step; a configuration failure ends the process there.
        std::function<void()> start;
        std::shared_ptr<ScriptRunner> scriptRunner = ScriptRunner::helperClient(applicationHelperRemote());
        // Must be given for a script run as root to be allowed at all.
        RootScriptCheck rootScriptCheck;
        // How long the main thread gives a script that is not waited for.
        std::chrono::milliseconds scriptPause = std::chrono::seconds(2);
        LoginRelaunch loginRelaunch = LoginRelaunch::ofRunningApplication();
        // Leaves the login relaunch service out: it changes the session beyond this process.
        bool leavesSessionAlone = false;
        // The shared gate unless one is given.
        AppTerminationManager* gate = nullptr;
        // The configuration the services read: the application manager's unless one is given.
        CurrentConfiguration* configuration = nullptr;
        // The device placeholders service reading this machine unless one is given.
        std::shared_ptr<AppDelegateService> devicePlaceholders;
        // Makers of the user, domain and operating-system placeholder services, called at every
        // read of the list; the services reading this machine unless given.
        std::function<std::shared_ptr<AppDelegateService>()> userPlaceholders;
        std::function<std::shared_ptr<AppDelegateService>()> domainPlaceholders;
        std::function<std::shared_ptr<AppDelegateService>()> osPlaceholders;
        // Maker of the request-manager service (credentials for the API request manager); the one
        // reading this process's command line and the helper's keychain unless given.
        std::function<std::shared_ptr<AppDelegateService>()> requestManager;
    };

    explicit AppDelegate(Settings settings);
    ~AppDelegate() override;

    // A new list at every read: the window and device services, then new services for this
    // notification only.
    std::vector<std::shared_ptr<AppDelegateService>> services() override;

    void applicationWillFinishLaunching(const AppNotification& notification) override;
    void applicationDidFinishLaunching(const AppNotification& notification) override;
    void applicationWillTerminate(const AppNotification& notification) override;

    // False in menu-bar mode only.
    bool applicationShouldTerminateAfterLastWindowClosed() override;

    // Closes every window, then answers with launchTerminationScript().
    TerminateReply applicationShouldTerminate() override;
    TerminateReply launchTerminationScript();
    // Answers a pending termination request with terminate.
    void applicationCanTerminate();

    CustomWindowAppDelegateService& customWindow() const { return *m_customWindow; }

private:
    AppTerminationManager& gate() const;

    CurrentConfiguration& m_configuration;
    std::shared_ptr<CustomWindowAppDelegateService> m_customWindow;
    std::shared_ptr<AppDelegateService> m_devicePlaceholders;
    Config<config::WindowOnScreen> m_onScreen;
    Config<TerminationScriptSettings> m_appTermination;
    Settings m_settings;
    // Kept, as it writes its entry beside the start and waits for that as it ends.
    std::shared_ptr<AppDelegateService> m_loginRelaunch;
};

} // namespace vestril::app
