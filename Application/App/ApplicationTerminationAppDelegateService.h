#pragma once

#include "Application/App/AppDelegateService.h"
#include "Application/Variables/FieldWrappers.h"

class QMenuBar;

namespace vestril::app {

class AppTerminationManagerProtocol;

// At did-finish-launching: the Quit item asks the quit gate, and "QuitShortcutIsEnabled" false
// replaces its shortcut with Ctrl+Alt+Meta+Q (the design's Control-Option-Command-Q).
class ApplicationTerminationAppDelegateService : public AppDelegateService {
public:
    ApplicationTerminationAppDelegateService(QMenuBar* menu, AppTerminationManagerProtocol& gate,
                                             Config<bool> isQuitShortcutEnabled = quitShortcutSetting());

    void applicationDidFinishLaunching(const AppNotification& notification) override;
    void disableQuitShortcut();

    static Config<bool> quitShortcutSetting();

private:
    QMenuBar* m_menu;
    AppTerminationManagerProtocol& m_gate;
    Config<bool> m_isQuitShortcutEnabled;
};

} // namespace vestril::app
