#pragma once

#include <string_view>

namespace vestril::app {

// The performer of the termination: runs the termination action sets, then asks the application to
// terminate. Callable from any thread.
class AppTermination {
public:
    virtual ~AppTermination() = default;
    virtual void terminateApplication() = 0;
};

// The quit gate's one operation, the target of the Quit menu item and of the navigation's quit.
class AppTerminationManagerProtocol {
public:
    virtual ~AppTerminationManagerProtocol() = default;
    virtual void tryToQuitApplication() = 0;
};

// What the gate posts on the default notification center.
namespace QuitNotifications {
inline constexpr std::string_view notAllMonitorsInstalled = "userTriesToQuitWhenNotAllMonitorsAreInstalled";
inline constexpr std::string_view notAllMonitoredFilesPresent =
    "userTriesToQuitWhenNotAllMonitoredFilesArePresent";
inline constexpr std::string_view showExitAlert = "currentSlideWantsToShowExitAlert";
} // namespace QuitNotifications

} // namespace vestril::app
