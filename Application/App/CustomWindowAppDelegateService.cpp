#include "Application/App/CustomWindowAppDelegateService.h"

#include "Application/App/FatalConfigurationAlert.h"
#include "Application/App/FirstPaintProbe.h"
#include "Application/App/RootServices.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Core/VestrilError.h"
#include "Application/Extensions/ImageExtensions.h"
#include "Application/Logging/Log.h"
#include "Application/Manager/AppManager.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Root/MainMenu.h"
#include "Application/Root/VestrilViewController.h"
#include "Application/UI/FirstPaint.h"
#include "Application/Window/Backdrop.h"
#include "Application/Window/CoveringSession.h"
#include "Application/Window/CoveringWindow.h"
#include "Application/Window/Popover.h"
#include "Application/Window/StatusItem.h"
#include "Application/Window/WindowPlacement.h"
#include "Application/Window/WindowSettings.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QApplication>
#include <QBackingStore>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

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

// The height the main menu takes at the top of the window: none when the desktop shows the
// application's menus itself (a global menu). The window grows by it so that its content keeps the
// configured size either way.
int menuHeightInWindow(const QMainWindow& window, int width) {
    const auto* menu = qobject_cast<const QMenuBar*>(window.menuWidget());
    if (menu == nullptr || menu->isNativeMenuBar() || menu->isHidden()) {
        return 0;
    }
    return menu->hasHeightForWidth() ? menu->heightForWidth(width) : menu->sizeHint().height();
}

QSize withMenu(const QSize& content, int menuHeight) {
    return {content.width(), content.height() + menuHeight};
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

// The first paint writes every page of the window's backing store, each page given by the kernel
// on its first touch. A worker has them given while the main thread makes the first slide.
void prefaultBackingStore(QWidget& window) {
    QBackingStore* store = window.backingStore();
    if (store == nullptr) {
        return;
    }
    // At the size the first paint asks for, so that it keeps this image.
    store->resize(window.size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (image == nullptr || image->isNull()) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image->constBits());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + static_cast<std::uintptr_t>(image->sizeInBytes())) / page * page;
    if (end <= first) {
        return;
    }
    // Gives pages and writes nothing: harmless even if the window has let the memory go by then.
    platform::GlobalQueue::shared(platform::QualityOfService::userInteractive).async([first, end] {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    });
}

} // namespace

CustomWindowAppDelegateService::CustomWindowAppDelegateService(CurrentConfiguration& configuration,
                                                               ScreensProvider screens)
    : m_configuration(configuration), m_screens(std::move(screens)) {}

CustomWindowAppDelegateService::~CustomWindowAppDelegateService() {
    // An open popover shows the content this service owns.
    delete m_popover.data();
}

void CustomWindowAppDelegateService::applicationWillTerminate(const AppNotification&) {
    m_session.reset();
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
    const auto index = chosenScreenIndex(WindowSettings::current(m_configuration).screenIndex,
                                         screens.screens.size(), screens.mainScreen);
    if (!index) {
        exitBecauseOf(VestrilError::underlyingError("Unable to retrieve a screen").description());
    }
    return *index;
}

VestrilViewController* CustomWindowAppDelegateService::makeRoot() {
    VestrilViewController::Dependencies dependencies(m_configuration, NotificationCenter::defaultCenter(),
                                                     componentServicesOf(AppManager::shared()));
    dependencies.reloadConfiguration = [](bool resetting) {
        return AppManager::shared().reloadInterface(resetting);
    };
    dependencies.menu = [this] { return mainMenu(); };
    dependencies.monitoringSimulation = []() -> std::shared_ptr<MonitoringSimulation> {
        return AppManager::shared().monitorManager();
    };
    return new VestrilViewController(std::move(dependencies));
}

void CustomWindowAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    if (m_window || m_statusItem) {
        return;
    }
    const WindowSettings settings = WindowSettings::current(m_configuration);
    if (settings.onScreen == config::WindowOnScreen::menuBar) {
        configureMenuBar(settings);
        return;
    }
    QImage appIcon = readAppIcon(settings);
    const ScreenList screens = m_screens();
    const config::Rect frame = screens.screens.at(windowScreen(screens)).frame;

    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(QStringLiteral("main-window"));
    // The first slide's slower work (a video's player) waits until the window is on the screen.
    FirstPaint::holdUntilPaintOf(*m_window);
    m_window->setMenuBar(MainMenu::make());
    // Loaded before the window lays it out: loading gives the view a size of its own, which must not
    // undo the size the window gives it.
    VestrilViewController* root = makeRoot();
    root->view();
    m_window->setCentralWidget(root);
    // The screen's frame is the content's rectangle; a menu in the window sits above it.
    const QRect content = topLeftRect(frame, screens.primaryHeight());
    m_window->setGeometry(content.adjusted(0, -menuHeightInWindow(*m_window, content.width()), 0, 0));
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
    // The first slide is selected on the next turn, which the window's first exposure can come
    // before: the window paints once it is selected, rather than first without the slide and its
    // buttons and again a moment later. Posted after the selection, so it runs after it.
    m_window->setUpdatesEnabled(false);
    // Qt sends a new window's icon to the X server twice, as it makes the native window and again as
    // the widget takes its icon: a window made before the application has its icon takes it once.
    // Sending it (256 KB) waits until the window has painted: the window manager takes it whenever.
    m_window->winId();
    FirstPaint::afterwards(*QCoreApplication::instance(), [appIcon = std::move(appIcon)] {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(appIcon)));
    });
    prefaultBackingStore(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    platform::MainQueue::shared().async(m_window.get(),
                                        [window = m_window.get()] { window->setUpdatesEnabled(true); });
}

QImage CustomWindowAppDelegateService::readAppIcon(const WindowSettings& settings) {
    const QImage icon = asCustomAppIcon(settings.appIconPath, "AppIcon",
                                        AppIconReadAhead::shared().sources(settings.appIconPath));
    const QSizeF size = icon.deviceIndependentSize();
    for (const std::string& warning :
         iconSizeWarnings(IconKind::application, {size.width(), size.height()})) {
        log().warning(warning);
    }
    return icon;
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
    const QSize content = qtSize(settings.minimumSize);
    const int menu = menuHeightInWindow(window, content.width());
    const QSize minimum = withMenu(content, menu);
    window.setMinimumSize(minimum);
    window.setMaximumSize(withMenu(qtSize(settings.maximumSize), menu));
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
    // Set before the first show: changed on a shown window, the flag makes its native window anew.
    // Only a simple window is kept on top, as the root view's own rule says.
    if (settings.isAlwaysOnTop && settings.onScreen == config::WindowOnScreen::simple) {
        flags |= Qt::WindowStaysOnTopHint;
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
    startCovering(window);
    platform::MainQueue::shared().async(&window, [this, &window] { showBlurredBackgroundWindows(window); });
    const QSize content = qtSize(settings.maximumSize);
    const int menu = menuHeightInWindow(window, content.width());
    window.setMinimumSize(withMenu(qtSize(settings.minimumSize), menu));
    window.setMaximumSize(withMenu(content, menu));
    // Its title bar is part of the content, and nothing resizes it.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setFixedSize(withMenu(content, menu));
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
    for (std::size_t index = 0; index < screens.screens.size(); ++index) {
        config::Rect grown = screens.screens[index].frame;
        grown.origin = {grown.origin.x - blurredOverhang, grown.origin.y - blurredOverhang};
        grown.size = {grown.size.width + 2 * blurredOverhang, grown.size.height + 2 * blurredOverhang};
        cover(std::make_unique<CoveringWindow>(CoveringWindow::Kind::blurred,
                                               topLeftRect(grown, screens.primaryHeight()), index));
    }
    // Above the main screen's blurred window, whichever screen it is on.
    if (screens.mainScreen) {
        placeAbove(window, *screens.mainScreen);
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
    const int menu = menuHeightInWindow(window, wholePoints(screen.frame.size.width));
    window.setMinimumSize(withMenu(qtSize(settings.minimumSize), menu));
    window.setMaximumSize(withMenu(qtSize(screen.frame.size), menu));
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(untitled());
    // The window keeps the origin it was made with, at the bottom left of its screen: the content
    // covers the computed size there, and a menu in the window sits above it.
    const QSize content = qtSize(fullScreenContentSize(screen.frame, screen.visibleFrame,
                                                       screens.screens.size(), settings.screenIndex));
    window.setFixedSize(withMenu(content, menu));
    window.move(topLeftRect({screen.frame.origin, sizeOf(window.size())}, screens.primaryHeight()).topLeft());
    startCovering(window);
    platform::MainQueue::shared().async(&window, [this, &window] { showFullScreenBackdropWindow(window); });
    for (std::size_t index = 0; index < screens.screens.size(); ++index) {
        if (index != chosen) {
            cover(std::make_unique<CoveringWindow>(
                CoveringWindow::Kind::ultraDark,
                topLeftRect(screens.screens[index].frame, screens.primaryHeight()), index));
        }
    }
}

void CustomWindowAppDelegateService::showFullScreenBackdropWindow(QMainWindow& window) {
    const ScreenList screens = m_screens();
    if (screens.screens.empty()) {
        return;
    }
    const std::size_t chosen = windowScreen(screens);
    cover(std::make_unique<CoveringWindow>(
        CoveringWindow::Kind::backdrop,
        topLeftRect(screens.screens.at(chosen).frame, screens.primaryHeight()), chosen));
    placeAbove(window, chosen);
}

void CustomWindowAppDelegateService::startCovering(QMainWindow& window) {
    m_session = std::make_unique<CoveringSession>(window);
    std::vector<QImage> pictures = picturesOfScreens();
    if (std::all_of(pictures.begin(), pictures.end(),
                    [](const QImage& picture) { return picture.isNull(); })) {
        log().warning("The screens could not be pictured: the covering windows are tinted without a picture");
        return;
    }
    blurInBackground(std::move(pictures),
                     [this, alive = std::weak_ptr<bool>(m_alive)](std::vector<QImage> blurred) {
                         if (alive.expired()) {
                             return;
                         }
                         m_pictures = std::move(blurred);
                         for (const auto& covering : m_covering) {
                             if (covering->showsPicture() && covering->screen() < m_pictures.size()) {
                                 covering->setPicture(m_pictures[covering->screen()]);
                             }
                         }
                     });
}

void CustomWindowAppDelegateService::cover(std::unique_ptr<CoveringWindow> covering) {
    if (covering->showsPicture() && covering->screen() < m_pictures.size()) {
        covering->setPicture(m_pictures[covering->screen()]);
    }
    if (m_session) {
        m_session->prepare(*covering);
    }
    covering->show();
    m_covering.push_back(std::move(covering));
}

void CustomWindowAppDelegateService::placeAbove(QMainWindow& window, std::size_t screen) {
    for (const auto& covering : m_covering) {
        if (m_session && covering->screen() == screen &&
            covering->kind() != CoveringWindow::Kind::ultraDark) {
            m_session->begin(*covering);
            return;
        }
    }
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
    const WindowSettings settings = WindowSettings::current(m_configuration);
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
