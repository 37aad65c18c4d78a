#pragma once

#include "Application/App/LoginRelaunch.h"
#include "Application/Core/AppDelegateService.h"
#include "Application/Variables/FieldWrappers.h"

namespace vestril::app {

// At did-finish-launching: "AppTermination" / "RelaunchAtLogin" (true by default) turns the start
// at the next login on or off.
class LoginRelaunchAppDelegateService : public AppDelegateService {
public:
    LoginRelaunchAppDelegateService(LoginRelaunch relaunch, Config<bool> relaunchAtLogin);

    void applicationDidFinishLaunching(const AppNotification& notification) override;

    static Config<bool> relaunchSetting(CurrentConfiguration& configuration);

private:
    LoginRelaunch m_relaunch;
    Config<bool> m_relaunchAtLogin;
};

} // namespace vestril::app
