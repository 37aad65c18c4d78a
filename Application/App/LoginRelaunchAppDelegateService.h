#pragma once

#include "Application/App/LoginRelaunch.h"
#include "Application/Core/AppDelegateService.h"
#include "Application/Variables/FieldWrappers.h"

#include <thread>

namespace vestril::app {

// At did-finish-launching: "AppTermination" / "RelaunchAtLogin" (true by default) turns the start
// at the next login on or off. The entry is written on a thread of its own, as its sync to the disk
// would otherwise hold up the window's first paint; the service waits for it as it ends.
class LoginRelaunchAppDelegateService : public AppDelegateService {
public:
    LoginRelaunchAppDelegateService(LoginRelaunch relaunch, Config<bool> relaunchAtLogin);

    void applicationDidFinishLaunching(const AppNotification& notification) override;

    static Config<bool> relaunchSetting(CurrentConfiguration& configuration);

private:
    LoginRelaunch m_relaunch;
    Config<bool> m_relaunchAtLogin;
    std::jthread m_update;
};

} // namespace vestril::app
