#include "Application/App/CustomWindowAppDelegateService.h"

#include "Application/App/FatalConfigurationAlert.h"
#include "Application/App/FirstPaintProbe.h"
#include "Application/App/MainMenu.h"
#include "Application/Core/VestrilError.h"
#include "Application/Extensions/ImageExtensions.h"
#include "Application/Logging/Log.h"
#include "Application/Root/VestrilViewController.h"
#include "Application/Window/CoveringWindow.h"
#include "Application/Window/Popover.h"
#include "Application/Window/StatusItem.h"
#include "Application/Window/WindowPlacement.h"
#include "Application/Window/WindowSettings.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vestril::app {

namespace {

// The rounded corners of a window without a title bar.
constexpr double cornerRadius = 10;
// The blurred windows reach past their screen's edges by this much on every side.
constexpr double blurredOverhang = 10;

int wholePoints(double value) {
    return std::max(0, static_cast<int>(std::lround(value)));
}

QSize qtSize(config::Size size) {
    return {wholePoints(size.width), wholePoints(size.height)};
}

config::Size sizeOf(const QSize& size) {
    return {static_cast<double>(size.width()), static_cast<double>(size.height())};
}

void roundCorners(QWidget& window) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), window.size()), cornerRadius, cornerRadius);
    window.setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// A title bar here cannot hide its title, and task lists name every window: a window without a
// title of its own, or without a title bar, takes the application's name.
QString untitled() {
    return QStringLiteral("Vestril");
}

void logCoveringLimits() {
    log().debug("Other applications stay visible, and process switching, Force Quit and the end of the "
                "session stay enabled: the desktop offers no way to hide or disable them");
}

} // namespace

CustomWindowAppDelegateService::CustomWindowAppDelegateService(ScreensProvider screens)
    : m_screens(std::move(screens)) {}

CustomWindowAppDelegateService::~CustomWindowAppDelegateService() {
    // An open popover shows the content this service owns.
    delete m_popover.data();
}

QMenuBar* CustomWindowAppDelegateService::mainMenu() const {
    return m_window ? m_window->menuBar() : nullptr;
}

std::vector<const CoveringWindow*> CustomWindowAppDelegateService::coveringWindows() const {
    std::vector<const CoveringWindow*> windows;
    for (const auto& window : m_covering) {
        windows.push_back(window.get());
    }
    return windows;
}

std::size_t CustomWindowAppDelegateService::windowScreen(const ScreenList& screens) const {
    const auto index =
        chosenScreenIndex(WindowSettings::current().screenIndex, screens.screens.size(), screens.mainScreen);
    if (!index) {
        exitBecauseOf(VestrilError::underlyingError("Unable to retrieve a screen").description());
    }
    return *index;
}

VestrilViewController* CustomWindowAppDelegateService::makeRoot() {
    VestrilViewController::Dependencies dependencies;
    dependencies.menu = [this] { return mainMenu(); };
    return new VestrilViewController(std::move(dependencies));
}

void CustomWindowAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    if (m_window || m_statusItem) {
        return;
    }
    const WindowSettings settings = WindowSettings::current();
    if (settings.onScreen == config::WindowOnScreen::menuBar) {
        configureMenuBar(settings);
        return;
    }
    configureAppIcon(settings);
    const ScreenList screens = m_screens();
    const config::Rect frame = screens.screens.at(windowScreen(screens)).frame;

    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(QStringLiteral("root"));
    m_window->setMenuBar(MainMenu::make());
    m_window->setCentralWidget(makeRoot());
    m_window->setGeometry(topLeftRect(frame, screens.primaryHeight()));
    switch (settings.onScreen) {
    case config::WindowOnScreen::blurredBackground:
        configureBlurredBackgroundWindow(*m_window, settings);
        break;
    case config::WindowOnScreen::fullScreen:
        configureFullScreenWindow(*m_window, settings);
        break;
    case config::WindowOnScreen::simple:
    case config::WindowOnScreen::menuBar:
        configureSimpleWindow(*m_window, settings);
        break;
    }
    FirstPaintProbe::attachIfRequested(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void CustomWindowAppDelegateService::configureAppIcon(const WindowSettings& settings) {
    const QImage icon = asCustomAppIcon(settings.appIconPath, "AppIcon");
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    const QSizeF size = icon.deviceIndependentSize();
    for (const std::string& warning :
         iconSizeWarnings(IconKind::application, {size.width(), size.height()})) {
        log().warning(warning);
    }
}

void CustomWindowAppDelegateService::configureMenuBar(const WindowSettings& settings) {
    m_statusItem = std::make_unique<StatusItem>();
    m_statusItem->configure(settings.menuBarIconPath, settings.menuBarIconDecodingPath,
                            [this] { showApplicationViewController(); });
    if (m_statusItem->trayIcon() == nullptr) {
        showMenuBarWindow(qtSize(settings.menuBarSize));
    }
}

void CustomWindowAppDelegateService::configureSimpleWindow(QMainWindow& window,
                                                           const WindowSettings& settings) {
    const QSize minimum = qtSize(settings.minimumSize);
    window.setMinimumSize(minimum);
    window.setMaximumSize(qtSize(settings.maximumSize));
    window.resize(minimum);

    // Without a title bar there is neither a close button nor resizing. The window manager moves
    // windows here, so "IsMovable" has no equivalent, and a shadow is the window manager's too.
    Qt::WindowFlags flags = Qt::Window;
    if (settings.isTitleBarHidden) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (settings.isClosable) {
            flags |= Qt::WindowCloseButtonHint;
        }
    }
    window.setWindowFlags(flags);
    if (settings.isTitleBarHidden || !settings.isResizable) {
        window.setFixedSize(minimum);
    }

    const ScreenList screens = m_screens();
    const config::Size size = sizeOf(window.size());
    const config::Point origin =
        settings.position.origin(size, screens.screens.at(windowScreen(screens)).frame);
    if (settings.isTitleBarHidden) {
        window.setWindowTitle(untitled());
        roundCorners(window);
    } else {
        window.setWindowTitle(settings.title ? QString::fromStdString(*settings.title) : untitled());
    }
    window.move(topLeftRect({origin, size}, screens.primaryHeight()).topLeft());
}

void CustomWindowAppDelegateService::configureBlurredBackgroundWindow(QMainWindow& window,
                                                                      const WindowSettings& settings) {
    logCoveringLimits();
    QTimer::singleShot(0, &window, [this, &window] { showBlurredBackgroundWindows(window); });
    window.setMinimumSize(qtSize(settings.minimumSize));
    window.setMaximumSize(qtSize(settings.maximumSize));
    // Its title bar is part of the content, and nothing resizes it.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setFixedSize(qtSize(settings.maximumSize));
    window.setWindowTitle(untitled());

    // Always centred: "Position" plays no part.
    const ScreenList screens = m_screens();
    const config::Size size = sizeOf(window.size());
    const config::Point origin = centredOrigin(size, screens.screens.at(windowScreen(screens)).frame);
    window.move(topLeftRect({origin, size}, screens.primaryHeight()).topLeft());
    roundCorners(window);
}

void CustomWindowAppDelegateService::showBlurredBackgroundWindows(QMainWindow& window) {
    const ScreenList screens = m_screens();
    for (const ScreenFrames& screen : screens.screens) {
        config::Rect grown = screen.frame;
        grown.origin = {grown.origin.x - blurredOverhang, grown.origin.y - blurredOverhang};
        grown.size = {grown.size.width + 2 * blurredOverhang, grown.size.height + 2 * blurredOverhang};
        cover(std::make_unique<CoveringWindow>(CoveringWindow::Kind::blurred,
                                               topLeftRect(grown, screens.primaryHeight())));
    }
    if (!screens.screens.empty()) {
        placeAbove(window);
    }
}

void CustomWindowAppDelegateService::configureFullScreenWindow(QMainWindow& window,
                                                               const WindowSettings& settings) {
    const ScreenList screens = m_screens();
    if (!screens.mainScreen) {
        return;
    }
    const std::size_t chosen = windowScreen(screens);
    const ScreenFrames& screen = screens.screens.at(chosen);
    window.setMinimumSize(qtSize(settings.minimumSize));
    window.setMaximumSize(qtSize(screen.frame.size));
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(untitled());
    // The window keeps the origin it was made with, at the bottom left of its screen.
    const config::Size size = fullScreenContentSize(screen.frame, screen.visibleFrame, screens.screens.size(),
                                                    settings.screenIndex);
    window.setFixedSize(qtSize(size));
    window.move(topLeftRect({screen.frame.origin, size}, screens.primaryHeight()).topLeft());
    logCoveringLimits();
    QTimer::singleShot(0, &window, [this, &window] { showFullScreenBackdropWindow(window); });
    for (std::size_t index = 0; index < screens.screens.size(); ++index) {
        if (index != chosen) {
            cover(std::make_unique<CoveringWindow>(
                CoveringWindow::Kind::ultraDark,
                topLeftRect(screens.screens[index].frame, screens.primaryHeight())));
        }
    }
}

void CustomWindowAppDelegateService::showFullScreenBackdropWindow(QMainWindow& window) {
    const ScreenList screens = m_screens();
    if (screens.screens.empty()) {
        return;
    }
    const config::Rect frame = screens.screens.at(windowScreen(screens)).frame;
    cover(std::make_unique<CoveringWindow>(CoveringWindow::Kind::backdrop,
                                           topLeftRect(frame, screens.primaryHeight())));
    placeAbove(window);
}

void CustomWindowAppDelegateService::cover(std::unique_ptr<CoveringWindow> covering) {
    covering->show();
    m_covering.push_back(std::move(covering));
}

void CustomWindowAppDelegateService::placeAbove(QMainWindow& window) {
    // Never grabbing the keyboard: the main window is only raised and activated.
    window.raise();
    window.activateWindow();
}

Popover* CustomWindowAppDelegateService::showApplicationViewController() {
    if (!m_statusItem) {
        return nullptr;
    }
    if (!m_controller) {
        m_controller = std::unique_ptr<VestrilViewController>(makeRoot());
    }
    // One popover at a time shows the content.
    delete m_popover.data();
    const WindowSettings settings = WindowSettings::current();
    const bool semiTransient = settings.isAdminModeEnabled && settings.isMenuBarSemiTransient;
    auto* popover = new Popover(
        *m_controller, semiTransient ? Popover::Behaviour::semiTransient : Popover::Behaviour::transient,
        qtSize(settings.menuBarSize));
    m_popover = popover;
    QRect anchor;
    if (const auto icon = m_statusItem->iconGeometry()) {
        anchor = *icon;
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Without a tray, at the top of the screen, where a status area would be.
        const QRect available = screen->availableGeometry();
        anchor = QRect(available.center().x(), available.top() - 1, 1, 1);
    }
    popover->showUnder(anchor);
    return popover;
}

} // namespace vestril::app
