/*
 * Applies the login setting once launching has finished, by writing or removing the autostart
 * entry on a background thread.
 */
#include "Application/App/LoginRelaunchAppDelegateService.h"

#include "Configuration/Sections/Configuration.h"

namespace vestril::app {

LoginRelaunchAppDelegateService::LoginRelaunchAppDelegateService(LoginRelaunch relaunch,
                                                                 Config<bool> relaunchAtLogin)
    : m_relaunch(std::move(relaunch)), m_relaunchAtLogin(std::move(relaunchAtLogin)) {}

Config<bool> LoginRelaunchAppDelegateService::relaunchSetting(CurrentConfiguration& current) {
    return Config<bool>(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.appTermination.relaunchAtLogin->wrappedValue(fillers);
        },
        current);
}

void LoginRelaunchAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    // The setting is read here, on the calling thread, before the new one starts. The thread works
    // on its own copies of the value and of the relaunch object, so it touches no member of the
    // service.
    m_update = std::jthread([relaunch = m_relaunch, enable = m_relaunchAtLogin.wrappedValue()] {
        if (enable) {
            relaunch.enable();
        } else {
            relaunch.disable();
        }
    });
}

} // namespace vestril::app
