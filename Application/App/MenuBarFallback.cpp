// "MenuBar" on a desktop without a system tray: no status item can open the popover, so the
// content opens at once in the menu-bar window.
#include "Application/App/CustomWindowAppDelegateService.h"

#include "Application/Extensions/ScreenGeometry.h"
#include "Application/Logging/Log.h"
#include "Application/Root/VestrilViewController.h"
#include "Application/Window/MenuBarWindow.h"

namespace vestril::app {

MenuBarWindow* CustomWindowAppDelegateService::showMenuBarWindow(QSize contentSize) {
    log().warning("No system tray is available: showing the menu-bar window instead");
    if (!m_controller) {
        m_controller = std::unique_ptr<VestrilViewController>(makeRoot());
    }
    delete m_popover.data();
    auto* window = new MenuBarWindow(*m_controller, contentSize);
    m_popover = window;
    // Where the status area would be: the top right of the first screen, below its panels.
    const ScreenList screens = m_screens();
    const QRect available = screens.screens.empty()
                                ? QRect(QPoint(0, 0), contentSize)
                                : topLeftRect(screens.screens.front().visibleFrame, screens.primaryHeight());
    window->showAtTopRight(available);
    return window;
}

} // namespace vestril::app
