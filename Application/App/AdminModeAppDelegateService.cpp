/*
 * Strips the administrator's items from the main menu at launch when admin mode is off.
 * adminModeSetting() builds the configuration lookup meant for the constructor; the lookup and the
 * menu source are both evaluated only when the launch notification arrives.
 */
#include "Application/App/AdminModeAppDelegateService.h"

#include "Application/Root/MainMenu.h"
#include "Configuration/Sections/Configuration.h"

#include <QAction>
#include <QMenuBar>

namespace vestril::app {

AdminModeAppDelegateService::AdminModeAppDelegateService(MenuSource menu, Config<bool> isAdminModeOn)
    : m_menu(std::move(menu)), m_isAdminModeOn(std::move(isAdminModeOn)) {}

Config<bool> AdminModeAppDelegateService::adminModeSetting(CurrentConfiguration& current) {
    return Config<bool>(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.admin.isAdminModeOn->wrappedValue(fillers);
        },
        current);
}

void AdminModeAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    QMenuBar* menu = m_menu ? m_menu() : nullptr;
    if (m_isAdminModeOn.wrappedValue() || menu == nullptr) {
        return;
    }
    // actions() returns its list by value, so removing items from the menu does not disturb the
    // loop.
    for (QAction* item : menu->actions()) {
        if (MainMenu::tag(*item) == MainMenu::adminTag) {
            menu->removeAction(item);
        }
    }
}

} // namespace vestril::app
