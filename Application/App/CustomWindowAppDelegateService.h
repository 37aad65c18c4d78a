#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Application/Extensions/ScreenGeometry.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QIcon;
class QImage;
class QMainWindow;
class QMenuBar;
class QSize;
class QWidget;

namespace vestril::app {

class CurrentConfiguration;

class CoveringSession;
class CoveringWindow;
class MenuBarWindow;
class Popover;
class StatusItem;
class VestrilViewController;
struct WindowSettings;

// The window service: the one service that lives as long as the delegate. It decides how the
// application shows itself ("OnScreen"): a framed window ("Simple"), a centred window over covered
// screens ("BlurredBackground"), a window as large as its screen ("FullScreen"), or an icon in the
// status area whose click shows the content ("MenuBar"). The window is "main-window", with the main menu;
// its content, or the popover's, is the root view controller ("root"). The sizes configured are
// the content's: where the main menu is inside the window, the window is taller by its height.
class CustomWindowAppDelegateService : public AppDelegateService {
public:
    using ScreensProvider = std::function<ScreenList()>;

    // The screens are asked again at every use; by default the system's.
    // The window is shaped and filled as that configuration says.
    explicit CustomWindowAppDelegateService(CurrentConfiguration& configuration,
                                            ScreensProvider screens = currentScreens);
    ~CustomWindowAppDelegateService() override;

    void applicationDidFinishLaunching(const AppNotification& notification) override;
    // Lets go of what a covering presentation holds: the keyboard and the end of the session.
    void applicationWillTerminate(const AppNotification& notification) override;

    // Null until the window is built; never built in "MenuBar".
    QMainWindow* window() const { return m_window.get(); }
    QMenuBar* mainMenu() const;
    // Null but in "MenuBar".
    StatusItem* statusItem() const { return m_statusItem.get(); }
    // The content shown by the status item, made at its first click and kept.
    VestrilViewController* controller() const { return m_controller.get(); }
    // The windows under the main window of the covering presentations, in the order shown.
    std::vector<const CoveringWindow*> coveringWindows() const;
    // What the covering presentations hold while they show; null in the other modes and after quit.
    const CoveringSession* coveringSession() const { return m_session.get(); }

    // The index, in the screens, of the one the window goes on. Without any screen the application
    // ends through the fatal configuration alert.
    std::size_t windowScreen(const ScreenList& screens) const;

    // The status item's click: shows the content in a new popover, which it returns (null when
    // there is no status item).
    Popover* showApplicationViewController();
    // Without a system tray: warns and shows the content in the menu-bar window (defined in
    // MenuBarFallback.cpp).
    MenuBarWindow* showMenuBarWindow(QSize contentSize);

private:
    // The root view controller, with the main menu of the window.
    VestrilViewController* makeRoot();
    // The application's icon, its problems logged; the application takes it once its window painted.
    static QImage readAppIcon(const WindowSettings& settings);
    void configureMenuBar(const WindowSettings& settings);
    void configureSimpleWindow(QMainWindow& window, const WindowSettings& settings);
    void configureBlurredBackgroundWindow(QMainWindow& window, const WindowSettings& settings);
    void configureFullScreenWindow(QMainWindow& window, const WindowSettings& settings);
    void showBlurredBackgroundWindows(QMainWindow& window);
    void showFullScreenBackdropWindow(QMainWindow& window);
    // Before the covering windows appear: the session that holds what they cover, and the blurred
    // pictures of the screens, which come later from a worker thread.
    void startCovering(QMainWindow& window);
    void cover(std::unique_ptr<CoveringWindow> covering);
    void placeAbove(QMainWindow& window, std::size_t screen);

    CurrentConfiguration& m_configuration;
    ScreensProvider m_screens;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<VestrilViewController> m_controller;
    std::vector<std::unique_ptr<CoveringWindow>> m_covering;
    QPointer<Popover> m_popover;
    // The blurred pictures of the screens, by screen, once made.
    std::vector<QImage> m_pictures;
    // Tells the worker's answer whether this service still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Let go first, before the windows it holds for.
    std::unique_ptr<CoveringSession> m_session;
};

} // namespace vestril::app
