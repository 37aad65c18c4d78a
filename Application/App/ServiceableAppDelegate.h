#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Application/Termination/TerminationScript.h"

#include <functional>
#include <memory>
#include <vector>

namespace vestril::app {

// The base application delegate: forwards each lifecycle notification to every service of its
// ordered `services()` list, read once per notification. The base lists no service.
class ServiceableAppDelegate {
public:
    ServiceableAppDelegate() = default;
    virtual ~ServiceableAppDelegate() = default;
    ServiceableAppDelegate(const ServiceableAppDelegate&) = delete;
    ServiceableAppDelegate& operator=(const ServiceableAppDelegate&) = delete;

    virtual std::vector<std::shared_ptr<AppDelegateService>> services();

    virtual void applicationWillFinishLaunching(const AppNotification& notification);
    virtual void applicationDidFinishLaunching(const AppNotification& notification);
    virtual void applicationWillBecomeActive(const AppNotification& notification);
    virtual void applicationDidBecomeActive(const AppNotification& notification);
    virtual void applicationWillResignActive(const AppNotification& notification);
    virtual void applicationDidResignActive(const AppNotification& notification);
    virtual void applicationWillTerminate(const AppNotification& notification);

    // Whether closing the last window asks the application to terminate.
    virtual bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

    // The application's termination request; never cancelled. With terminateLater the delegate
    // later calls replyToApplicationShouldTerminate.
    virtual TerminateReply applicationShouldTerminate() { return TerminateReply::terminateNow; }

    // Set by the application the delegate is attached to.
    std::function<void(bool terminate)> replyToApplicationShouldTerminate;

private:
    void forward(void (AppDelegateService::*hook)(const AppNotification&),
                 const AppNotification& notification);
};

} // namespace vestril::app
