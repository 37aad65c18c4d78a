/*
 * Routes the main menu's Quit item through the quit gate once launching has finished, then settles
 * its key combination from the configuration. The menu is looked up through a callback at that
 * moment, so it must already exist: without a Quit item both steps are passed over silently.
 */
#include "Application/App/ApplicationTerminationAppDelegateService.h"

#include "Application/Logging/Log.h"
#include "Application/Root/MainMenu.h"
#include "Application/Termination/AppTermination.h"
#include "Configuration/Sections/Configuration.h"

#include <QAction>
#include <QKeySequence>

namespace vestril::app {

ApplicationTerminationAppDelegateService::ApplicationTerminationAppDelegateService(
    MenuSource menu, AppTerminationManagerProtocol& gate, Config<bool> isQuitShortcutEnabled)
    : m_menu(std::move(menu)), m_gate(gate), m_isQuitShortcutEnabled(std::move(isQuitShortcutEnabled)) {}

Config<bool> ApplicationTerminationAppDelegateService::quitShortcutSetting(CurrentConfiguration& current) {
    // Picks the one field and resolves it with the fillers handed in.
    return Config<bool>(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.appTermination.isQuitShortcutEnabled->wrappedValue(fillers);
        },
        current);
}

void ApplicationTerminationAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    if (QAction* quit = MainMenu::quitItem(m_menu ? m_menu() : nullptr)) {
        // The gate outlives the item: it lives for the process.
        QObject::disconnect(quit, &QAction::triggered, nullptr, nullptr);
        // The item is also the connection's context, so the connection ends with it. The lambda
        // holds the gate and not this service.
        QObject::connect(quit, &QAction::triggered, quit, [gate = &m_gate] { gate->tryToQuitApplication(); });
    }
    // When true, the item keeps the shortcut the menu gave it.
    if (!m_isQuitShortcutEnabled.wrappedValue()) {
        disableQuitShortcut();
    }
}

void ApplicationTerminationAppDelegateService::disableQuitShortcut() {
    QAction* quit = MainMenu::quitItem(m_menu ? m_menu() : nullptr);
    // Returning here also keeps the log from reporting a replacement that did not happen.
    if (quit == nullptr) {
        return;
    }
    // Control, Option and Command of the design are Meta, Alt and Ctrl here.
    quit->setShortcut(QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_Q));
    log().info("The quit shortcut has been replaced by ⌃⌥⌘Q");
}

} // namespace vestril::app
