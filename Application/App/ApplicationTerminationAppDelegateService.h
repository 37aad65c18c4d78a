#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Application/Root/MainMenu.h"
#include "Application/Variables/FieldWrappers.h"

namespace vestril::app {

class AppTerminationManagerProtocol;

// At did-finish-launching: the Quit item asks the quit gate, and "QuitShortcutIsEnabled" false
// replaces its shortcut with Ctrl+Alt+Meta+Q (the design's Control-Option-Command-Q).
class ApplicationTerminationAppDelegateService : public AppDelegateService {
public:
    ApplicationTerminationAppDelegateService(MenuSource menu, AppTerminationManagerProtocol& gate,
                                             Config<bool> isQuitShortcutEnabled);

    void applicationDidFinishLaunching(const AppNotification& notification) override;
    void disableQuitShortcut();

    static Config<bool> quitShortcutSetting(CurrentConfiguration& configuration);

private:
    MenuSource m_menu;
    AppTerminationManagerProtocol& m_gate;
    Config<bool> m_isQuitShortcutEnabled;
};

} // namespace vestril::app
