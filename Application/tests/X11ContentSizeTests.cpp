#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/Root/MainMenu.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/TestApplication.h"
#include "Application/tests/WindowContentChecks.h"
#include "Application/tests/x11/X11TestSupport.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <chrono>
#include <thread>

namespace vestril::app {
namespace {

struct ModeCase {
    std::string onScreen;
    std::string windowKeys;
    std::string extraKeys;
    // The content size the window rules give on this screen.
    QSize content;
};

std::vector<ModeCase> modeCases() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    return {
        {"Simple",
         "<key>MinimumSize</key><dict><key>Width</key><real>1000</real><key>Height</key><real>600</real></"
         "dict>",
         test::sideContainerKeys(),
         {1000, 600}},
        {"BlurredBackground",
         "<key>MaximumSize</key><dict><key>Width</key><real>1000</real><key>Height</key><real>700</real></"
         "dict>",
         "",
         {1000, 700}},
        // As high as the top of the visible frame: the whole screen without a panel at its top.
        {"FullScreen", "", "", screen},
    };
}

std::string windowFile(const ModeCase& mode) {
    std::string file = test::configurationFile(mode.onScreen, mode.extraKeys);
    const std::string marker = "</string></dict>";
    file.insert(file.find(marker) + std::string("</string>").size(), mode.windowKeys);
    return file;
}

// The content has its configured size on a real X server under a window manager, and the main
// menu's items answer their shortcuts, wherever the menu is.
void expectContentSizesAndWorkingMenu(bool menuExported, test::x11::Fixture* registrar) {
    for (const ModeCase& mode : modeCases()) {
        SCOPED_TRACE(mode.onScreen);
        test::FileConfiguration configuration(windowFile(mode));
        CustomWindowAppDelegateService service(configuration);
        service.applicationDidFinishLaunching(AppNotification{"did"});
        QMainWindow* window = service.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(test::x11::waitUntilActive(*window));
        test::x11::settle();

        test::expectContentOfSize(*window, mode.content);
        const QRect content(window->centralWidget()->mapToGlobal(QPoint(0, 0)), mode.content);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(content))
            << "the content is on the screen, whole";
        const int menu = test::menuHeightInWindow(*window);
        EXPECT_EQ(service.mainMenu()->isNativeMenuBar(), menuExported);
        EXPECT_EQ(menu > 0, !menuExported);
        EXPECT_EQ(window->height(), mode.content.height() + menu);
        if (registrar != nullptr) {
            EXPECT_TRUE(registrar->saidWithin("register " + std::to_string(test::x11::windowId(*window))))
                << "the menu went to the desktop";
        }

        QAction* quit = MainMenu::quitItem(service.mainMenu());
        ASSERT_NE(quit, nullptr);
        int quits = 0;
        QObject::connect(quit, &QAction::triggered, window, [&quits] { ++quits; });
        test::x11::pressTogether({"Control_L", "q"});
        EXPECT_TRUE(platform::test::waitUntil([&quits] { return quits == 1; }, std::chrono::seconds(5)))
            << "Ctrl+Q chooses the Quit item";
    }
}

TEST(ContentSizeOnX11, TheMenuInsideTheWindowMakesItTaller) {
    test::guiApplication();
    expectContentSizesAndWorkingMenu(false, nullptr);
}

TEST(ContentSizeOnX11, AMenuTheDesktopShowsLeavesTheWindowAtTheContentSize) {
    test::guiApplication();
    // Before the first menu is made: the desktop's menu support is looked for once.
    test::x11::Fixture registrar(QStringLiteral("registrar"));
    expectContentSizesAndWorkingMenu(true, &registrar);
}

// Sees the main window's first paint, wherever and whenever the window is made, and whether the
// sole slide's quit button showed then (it shows once the slide is selected).
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch() { qApp->installEventFilter(this); }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted &&
            watched->objectName() == QStringLiteral("main-window")) {
            painted = true;
            const auto* button = static_cast<QWidget*>(watched)->findChild<QWidget*>(QStringLiteral("quit"));
            quitButtonShown = button != nullptr && button->isVisible();
        }
        return false;
    }

    bool painted = false;
    bool quitButtonShown = false;
};

TEST(ContentSizeOnX11, TheFirstPaintShowsTheSelectedSlide) {
    test::guiApplication();
    FirstPaintWatch watch;
    test::FileConfiguration configuration(test::configurationFile("Simple"));
    CustomWindowAppDelegateService service(configuration);
    // As the application launches: on a turn of its own, whose remaining work gives the X server
    // the time to map and expose the window before the turn ends.
    platform::MainQueue::shared().async([&service] {
        service.applicationDidFinishLaunching(AppNotification{"did"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    ASSERT_TRUE(platform::test::waitUntil([&watch] { return watch.painted; }, std::chrono::seconds(5)));
    EXPECT_TRUE(watch.quitButtonShown) << "the first frame has the sole slide's quit button";
}

TEST(ContentSizeOnX11, TheWindowShowsTheApplicationsIcon) {
    test::guiApplication();
    platform::test::TemporaryFolder folder;
    const QString icon = QString::fromStdString((folder.path() / "icon.png").string());
    QImage picture(160, 144, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(icon, "PNG"));
    test::FileConfiguration configuration(
        windowFile({"Simple", "<key>AppIconPath</key><string>" + icon.toStdString() + "</string>", "", {}}));
    CustomWindowAppDelegateService service(configuration);
    service.applicationDidFinishLaunching(AppNotification{"did"});
    ASSERT_NE(service.window(), nullptr);
    ASSERT_TRUE(test::x11::waitUntilActive(*service.window()));
    using Sizes = std::vector<std::pair<unsigned long, unsigned long>>;
    const auto window = test::x11::windowId(*service.window());
    // Sent once the window has painted.
    test::waitFor(
        [window] {
            return test::x11::iconSizes(window) == Sizes{{160, 144}};
        },
        std::chrono::seconds(2));
    EXPECT_EQ(test::x11::iconSizes(window), (Sizes{{160, 144}}));
}

} // namespace
} // namespace vestril::app
