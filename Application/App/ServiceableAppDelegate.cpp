/*
 * Passes the application's lifecycle notifications to a list of services. Each public method hands
 * its matching service method to one shared loop, which calls it on the services in list order. A
 * subclass supplies the services by overriding the list.
 */
#include "Application/App/ServiceableAppDelegate.h"

namespace vestril::app {

std::vector<std::shared_ptr<AppDelegateService>> ServiceableAppDelegate::services() {
    return {};
}

// The hook is a pointer to a virtual method, so the call still reaches each service's own
// override.
void ServiceableAppDelegate::forward(void (AppDelegateService::*hook)(const AppNotification&),
                                     const AppNotification& notification) {
    // The local list holds shared pointers, so the services stay alive until the loop ends, even
    // if a hook changes what the delegate itself holds.
    const auto list = services();
    for (const auto& service : list) {
        ((*service).*hook)(notification);
    }
}

void ServiceableAppDelegate::applicationWillFinishLaunching(const AppNotification& notification) {
    forward(&AppDelegateService::applicationWillFinishLaunching, notification);
}
void ServiceableAppDelegate::applicationDidFinishLaunching(const AppNotification& notification) {
    forward(&AppDelegateService::applicationDidFinishLaunching, notification);
}
void ServiceableAppDelegate::applicationWillBecomeActive(const AppNotification& notification) {
    forward(&AppDelegateService::applicationWillBecomeActive, notification);
}
void ServiceableAppDelegate::applicationDidBecomeActive(const AppNotification& notification) {
    forward(&AppDelegateService::applicationDidBecomeActive, notification);
}
void ServiceableAppDelegate::applicationWillResignActive(const AppNotification& notification) {
    forward(&AppDelegateService::applicationWillResignActive, notification);
}
void ServiceableAppDelegate::applicationDidResignActive(const AppNotification& notification) {
    forward(&AppDelegateService::applicationDidResignActive, notification);
}
void ServiceableAppDelegate::applicationWillTerminate(const AppNotification& notification) {
    forward(&AppDelegateService::applicationWillTerminate, notification);
}

} // namespace vestril::app
