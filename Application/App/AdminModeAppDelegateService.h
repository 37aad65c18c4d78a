#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Application/Root/MainMenu.h"
#include "Application/Variables/FieldWrappers.h"

namespace vestril::app {

// At did-finish-launching, unless "Admin" / "IsAdminModeEnabled" is true: removes every top-level
// item of the main menu tagged as the administrator's (items inside submenus stay).
class AdminModeAppDelegateService : public AppDelegateService {
public:
    AdminModeAppDelegateService(MenuSource menu, Config<bool> isAdminModeOn);

    void applicationDidFinishLaunching(const AppNotification& notification) override;

    static Config<bool> adminModeSetting(CurrentConfiguration& configuration);

private:
    MenuSource m_menu;
    Config<bool> m_isAdminModeOn;
};

} // namespace vestril::app
