#pragma once

#include "Application/Core/NotificationCenter.h"

namespace vestril::app {

// An application service: the seven lifecycle hooks the delegate forwards, each empty unless the
// service needs it. A service keeps nothing from one hook to the next: whatever must outlive a hook
// lives in a shared object or in the window service.
class AppDelegateService {
public:
    virtual ~AppDelegateService() = default;

    virtual void applicationWillFinishLaunching(const AppNotification&) {}
    virtual void applicationDidFinishLaunching(const AppNotification&) {}
    virtual void applicationWillBecomeActive(const AppNotification&) {}
    virtual void applicationDidBecomeActive(const AppNotification&) {}
    virtual void applicationWillResignActive(const AppNotification&) {}
    virtual void applicationDidResignActive(const AppNotification&) {}
    virtual void applicationWillTerminate(const AppNotification&) {}
};

// The names of the lifecycle notifications the services receive.
namespace LifecycleNotifications {
inline constexpr std::string_view willFinishLaunching = "applicationWillFinishLaunching";
inline constexpr std::string_view didFinishLaunching = "applicationDidFinishLaunching";
inline constexpr std::string_view willBecomeActive = "applicationWillBecomeActive";
inline constexpr std::string_view didBecomeActive = "applicationDidBecomeActive";
inline constexpr std::string_view willResignActive = "applicationWillResignActive";
inline constexpr std::string_view didResignActive = "applicationDidResignActive";
inline constexpr std::string_view willTerminate = "applicationWillTerminate";
} // namespace LifecycleNotifications

} // namespace vestril::app
