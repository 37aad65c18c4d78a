#pragma once

#include "Application/App/AppDelegate.h"

#include <functional>
#include <memory>

namespace vestril::app {

class AppLifecycle;
class AppManager;
struct MonitorManagerSettings;

// The X11 platform plugin (XWayland on a Wayland desktop): placing windows outside the visible
// screens and keeping them on top need it. A platform the environment names wins (tests run
// offscreen).
void chooseX11UnlessToldOtherwise();

// The application model's start, as the delegate runs it before any service: the configuration
// file chosen, found, checked and decoded (or the fatal configuration alert and exit status 0),
// the force-quit key installed when configured, then the start step.
void startApplicationModel(AppManager& manager);

// The delegate's settings for the running application.
AppDelegate::Settings applicationDelegateSettings();

// Where installation monitoring looks and how fast it runs: the application's own, each replaced
// by its test setting from the environment (VESTRIL_TEST_SYSTEM_INSTALLER_LOG,
// VESTRIL_TEST_APPLICATIONS_FOLDER, VESTRIL_TEST_DEMONSTRATION_FOLDER,
// VESTRIL_TEST_INTUNE_LOGS_FOLDER, and the intervals in milliseconds
// VESTRIL_TEST_LOG_FILE_PRESENCE_INTERVAL, VESTRIL_TEST_FILE_MONITORING_INTERVAL,
// VESTRIL_TEST_APPLICATIONS_FOLDER_INTERVAL, VESTRIL_TEST_LOG_CHECK_INTERVAL). The environment is
// read only when `secureExecution` is false: a process started with privileges it was given
// (set-group-ID) never takes paths from whoever started it.
MonitorManagerSettings monitorManagerSettings(bool secureExecution);
// Whether the kernel started this process in secure-execution mode (AT_SECURE).
bool runsWithGrantedPrivilege();

// How the application runs in this process.
struct ApplicationRun {
    // Leaves out the services that change the person's session beyond this process: the login
    // relaunch, which writes or removes the autostart entry. The team's UI driver runs so.
    bool leavesSessionAlone = false;
    // Called once the application object and its life cycle exist, before launching; what it gives
    // lives until the event loop has ended (the UI driver's control channel).
    std::function<std::shared_ptr<void>(AppLifecycle& lifecycle)> attach;
};

// The application's run once main has done its process-level steps: the application object named
// after the application, the delegate with the application's settings, the root given what only the
// composition makes (the actions' environment, the life cycle's terminate request), the life cycle
// with SIGTERM as the system's termination request and SIGINT as the person's quit request (the
// quit gate), launching, then the event loop until the application ends. Its exit status.
int runApplication(int& argc, char** argv, const ApplicationRun& run = {});

} // namespace vestril::app
