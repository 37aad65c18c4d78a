#include "Application/App/AdminModeAppDelegateService.h"

#include "Application/App/MainMenu.h"
#include "Configuration/Sections/Configuration.h"

#include <QAction>
#include <QMenuBar>

namespace vestril::app {

AdminModeAppDelegateService::AdminModeAppDelegateService(QMenuBar* menu, Config<bool> isAdminModeOn)
    : m_menu(menu), m_isAdminModeOn(std::move(isAdminModeOn)) {}

Config<bool> AdminModeAppDelegateService::adminModeSetting() {
    return Config<bool>([](const config::Configuration& configuration, const config::PluginList& fillers) {
        return configuration.admin.isAdminModeOn->wrappedValue(fillers);
    });
}

void AdminModeAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    if (m_isAdminModeOn.wrappedValue() || m_menu == nullptr) {
        return;
    }
    for (QAction* item : m_menu->actions()) {
        if (MainMenu::tag(*item) == MainMenu::adminTag) {
            m_menu->removeAction(item);
        }
    }
}

} // namespace vestril::app
