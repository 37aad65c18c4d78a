/*
 * Launches the window service on made-up screens and checks what it puts on the desktop: the
 * simple, blurred, full-screen and menu-bar presentations, with their icons, covering windows and
 * popovers. A test writes a configuration, launches the service, lets its deferred steps run and
 * then reads the real widgets. Screens are described from the bottom left while Qt places windows
 * from the top left, so expected positions are converted around the first screen's height of 900.
 * A menu inside the window adds to its height, so that height is measured and not assumed. Two
 * tests launch by hand, because they look at the window before the deferred steps or the first
 * paint.
 */
#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/Extensions/ScreenGeometry.h"
#include "Application/Root/VestrilViewController.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/FirstPaint.h"
#include "Application/Window/Backdrop.h"
#include "Application/Window/CoveringWindow.h"
#include "Application/Window/Popover.h"
#include "Application/Window/StatusItem.h"
#include "Application/Window/TemplateImage.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Application/tests/WindowContentChecks.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace vestril::app {
namespace {

using Kind = CoveringWindow::Kind;

// Compared word for word. On a desktop without a tray it joins the warnings that a menu-bar launch
// is expected to log.
const std::string noTray = "No system tray is available: showing the menu-bar window instead";

// A 1440 × 900 first screen whose top 25 points hold the menu bar, and a 1920 × 1080 second screen
// to its right, bottoms aligned.
ScreenList twoScreens(std::optional<std::size_t> mainScreen = 0) {
    // Heights count from the bottom, so a visible height of 875 leaves the 25 points free at the
    // top. Passing std::nullopt describes a desktop that has screens but no main one.
    return {{{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}},
             {{{1440, 0}, {1920, 1080}}, {{1440, 0}, {1920, 1080}}}},
            mainScreen};
}

ScreenList oneScreen() {
    ScreenList screens = twoScreens();
    // Drops the second screen; the main screen's index 0 stays valid.
    screens.screens.pop_back();
    return screens;
}

// Builds a whole configuration with extra keys in its window dictionary.
std::string windowFile(const std::string& onScreen, const std::string& windowKeys,
                       const std::string& extraKeys = {}) {
    std::string file = test::configurationFile(onScreen, extraKeys);
    const std::string marker = "</string></dict>";
    // The keys go right after the first "</string>" that is followed by "</dict>", so they land
    // inside that dictionary as its last entries. The marker has to be in the file: npos plus the
    // 9 characters would wrap round to position 8.
    file.insert(file.find(marker) + std::string("</string>").size(), windowKeys);
    return file;
}

// Gives a size entry under whichever key is asked for, so the minimum, maximum and menu-bar sizes
// share one form.
std::string sizeKey(const std::string& key, int width, int height) {
    return "<key>" + key + "</key><dict><key>Width</key><real>" + std::to_string(width) +
           "</real><key>Height</key><real>" + std::to_string(height) + "</real></dict>";
}

// Writes a plain black picture of exactly that many pixels and returns its path. The folder has to
// outlive the service that reads the file.
std::string pngOfSize(const std::filesystem::path& folder, const std::string& name, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    const std::filesystem::path path = folder / name;
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    return path.string();
}

// Counts the times the window is hidden.
struct Hidings : QObject {
    explicit Hidings(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Hide ? 1 : 0;
        // Returning false lets the event go on to the window, so counting does not change what
        // happens to it.
        return false;
    }
    int count = 0;
};

// Launches services on chosen screens and keeps their configurations. A service made inside a test
// is destroyed before the fixture's members, so the configuration it refers to is still there.
class WindowPresentationTest : public ::testing::Test {
protected:
    // Qt needs its application object before any widget is made.
    void SetUp() override { test::guiApplication(); }

    // Launches a service on the screens and runs the steps it deferred.
    std::unique_ptr<CustomWindowAppDelegateService> launched(const std::string& file, ScreenList screens) {
        // Kept for the fixture's life: a service launched before may still read its own.
        configurations.push_back(std::make_unique<test::FileConfiguration>(file));
        // The lambda holds its own copy of the screens, so the service can ask for them again long
        // after this function has returned.
        auto service = std::make_unique<CustomWindowAppDelegateService>(*configurations.back(),
                                                                        [screens] { return screens; });
        service->applicationDidFinishLaunching(AppNotification{"did"});
        // Part of the launch is posted to the event loop. Without this turn a test would see a
        // window that is only partly presented.
        QCoreApplication::processEvents();
        return service;
    }

    // Returns kind and place in the service's own order, which the callers compare, and checks on
    // the way that each window is visible, frameless and on top.
    std::vector<std::pair<Kind, QRect>> covering(const CustomWindowAppDelegateService& service) {
        std::vector<std::pair<Kind, QRect>> windows;
        for (const CoveringWindow* window : service.coveringWindows()) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            windows.emplace_back(window->kind(), window->geometry());
        }
        return windows;
    }

    // Held by pointer, so a configuration stays at its address when the vector grows; the services
    // keep referring to it.
    std::vector<std::unique_ptr<test::FileConfiguration>> configurations;
};

// The new y is 900 minus the old y minus the height: 900 - 258 - 600 = 42. A screen taller than
// the first starts above it: 900 - 0 - 1080 = -180. The same sum turns the result back, so each
// case is checked both ways.
TEST(ScreenGeometryTest, ConvertsBetweenBottomLeftAndTopLeftAroundTheFirstScreen) {
    struct Case {
        config::Rect bottomLeft;
        QRect topLeft;
    };
    for (const Case& c : std::vector<Case>{
             {{{620, 258}, {800, 600}}, QRect(620, 42, 800, 600)},
             {{{0, 0}, {1440, 900}}, QRect(0, 0, 1440, 900)},
             {{{1440, 0}, {1920, 1080}}, QRect(1440, -180, 1920, 1080)},
             {{{-10, -10}, {1460, 920}}, QRect(-10, -10, 1460, 920)},
         }) {
        EXPECT_EQ(topLeftRect(c.bottomLeft, 900), c.topLeft);
        EXPECT_EQ(bottomLeftRect(c.topLeft, 900), c.bottomLeft);
    }
}

// Checks the real screens and not the made-up ones, since the conversion rests on the first screen
// having its origin at zero.
TEST(ScreenGeometryTest, TheSystemsScreensStartAtTheBottomLeftOfTheFirst) {
    test::guiApplication();
    const ScreenList screens = currentScreens();
    ASSERT_FALSE(screens.screens.empty());
    EXPECT_EQ(screens.screens.front().frame.origin, config::Point{});
    EXPECT_EQ(screens.mainScreen, std::optional<std::size_t>(0));
}

// Goes through the simple window's options and compares the whole state of the shown window for
// each, so an option that disturbs another one shows up.
TEST_F(WindowPresentationTest, SimpleWindowTakesItsSizesTitleBarButtonsAndPosition) {
    struct Case {
        std::string name;
        std::string keys;
        ScreenList screens;
        QSize size;
        // True when the window cannot be resized, either because the configuration says so or
        // because the title bar is hidden.
        bool fixedSize;
        bool frameless;
        bool closeButton;
        std::string title;
        // Where the window would be without a menu inside it; it grows by the menu's height
        // upwards by this share: none at the top, half centred, all at the bottom.
        QPoint position;
        double menuShift;
        std::string extraKeys = {};
    };
    // In the right-top case a window of 800 x 600 leaves 20 points at the right, 1440 - 800 - 20 =
    // 620, and starts at 42, which is 17 below the menu bar's 25.
    const std::string rightTop = "<key>Position</key><dict><key>Horizontal</key><string>Right</string>"
                                 "<key>Vertical</key><string>Top</string></dict>";
    // In the left-bottom case the window starts at x 20 and ends 20 above the screen's bottom: 280
    // + 600 = 880 of 900.
    const std::string leftBottom = "<key>Position</key><dict><key>Horizontal</key><string>Left</string>"
                                   "<key>Vertical</key><string>Bottom</string></dict>";
    // Centred on the first screen: (1440 - 800) / 2 = 320 and (900 - 600) / 2 = 150. On the second
    // screen, whose top is at -180, a window of 1000 x 700 gets x 1440 + 460 = 1900 and y -180 +
    // 190 = 10. Indexes 2 and -1 name no screen and give the same place as the defaults.
    for (const Case& c : std::vector<Case>{
             {"defaults", "", oneScreen(), {800, 600}, false, false, true, "Vestril", {320, 150}, 0.5},
             {"titled, fixed, without close button, right top",
              "<key>Title</key><string>Welcome</string><key>IsClosable</key><false/>"
              "<key>IsResizable</key><false/>" +
                  rightTop,
              oneScreen(),
              {800, 600},
              true,
              false,
              false,
              "Welcome",
              {620, 42},
              0},
             {"hidden title bar ignores title, close button and resizing",
              "<key>IsTitleBarHidden</key><true/><key>Title</key><string>Welcome</string>" + leftBottom,
              oneScreen(),
              {800, 600},
              true,
              true,
              false,
              "Vestril",
              {20, 280},
              1},
             {"minimum size on the second screen, with a side container",
              sizeKey("MinimumSize", 1000, 700) + "<key>ScreenIndex</key><integer>1</integer>",
              twoScreens(),
              {1000, 700},
              false,
              false,
              true,
              "Vestril",
              {1900, 10},
              0.5,
              test::sideContainerKeys()},
             {"a screen index past the screens means the main screen",
              "<key>ScreenIndex</key><integer>2</integer>",
              twoScreens(),
              {800, 600},
              false,
              false,
              true,
              "Vestril",
              {320, 150},
              0.5},
             {"a negative screen index means the main screen",
              "<key>ScreenIndex</key><integer>-1</integer>",
              twoScreens(),
              {800, 600},
              false,
              false,
              true,
              "Vestril",
              {320, 150},
              0.5},
         }) {
        SCOPED_TRACE(c.name);
        const auto service = launched(windowFile("Simple", c.keys, c.extraKeys), c.screens);
        QMainWindow* window = service->window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->objectName(), QStringLiteral("main-window"));
        EXPECT_NE(service->mainMenu(), nullptr);
        EXPECT_TRUE(window->isVisible());
        test::expectContentOfSize(*window, c.size);
        // Measured from the shown window, because the menu's height depends on style and font.
        const int menu = test::menuHeightInWindow(*window);
        EXPECT_GT(menu, 0) << "offscreen the menu is always inside the window";
        const QSize framed = c.size + QSize(0, menu);
        EXPECT_EQ(window->size(), framed);
        // A centred window moves up by half the menu: with a menu of 20 points, 150 becomes 140.
        // With the window at the top nothing moves, and at the bottom it moves up by the whole 20.
        EXPECT_EQ(window->pos(),
                  QPoint(c.position.x(), static_cast<int>(std::lround(c.position.y() - menu * c.menuShift))));
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeButton);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(window->minimumSize(), framed);
        // A resizable window can grow to 1280 x 768 of content plus the menu. For a fixed one the
        // minimum and maximum are the same size, which is how Qt stops resizing.
        EXPECT_EQ(window->maximumSize(), c.fixedSize ? framed : QSize(1280, 768 + menu));
        // Rounded corners without a title bar.
        EXPECT_EQ(window->mask().isEmpty(), !c.frameless);
        EXPECT_TRUE(service->coveringWindows().empty());
        EXPECT_EQ(service->coveringSession(), nullptr) << "nothing of the desktop held back";
        EXPECT_EQ(service->statusItem(), nullptr);
    }
}

// The blurred presentation takes the maximum size, ignores the position and lays a covering window
// over each screen, the window's own included.
TEST_F(WindowPresentationTest, BlurredBackgroundCentresTheLargestWindowOverEveryScreenBlurred) {
    // Made before the launch, since the warning checked further down is logged while the windows
    // are being covered.
    test::LogRecorder recorder;
    const auto service =
        launched(windowFile("BlurredBackground",
                            "<key>ScreenIndex</key><integer>1</integer>" + sizeKey("MaximumSize", 1200, 700) +
                                "<key>Position</key><dict><key>Horizontal</key><string>Left</string>"
                                "<key>Vertical</key><string>Top</string></dict>"),
                 twoScreens());
    QMainWindow* window = service->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("main-window"));
    // Centred on the second screen whatever "Position" says: (1800, 190) from the bottom left
    // without a menu in the window; the menu makes it taller.
    test::expectContentOfSize(*window, QSize(1200, 700));
    const int menu = test::menuHeightInWindow(*window);
    // From the top the y is 900 - (190 + 700) = 10. A menu of 20 points moves it up to 0 and makes
    // the window 720 high, so the whole stays centred.
    EXPECT_EQ(window->geometry(),
              QRect(1800, static_cast<int>(std::lround(10 - menu / 2.0)), 1200, 700 + menu));
    // Equal limits mean the person cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vestril"));
    EXPECT_FALSE(window->mask().isEmpty());
    // Each screen grown by 10 on every side.
    EXPECT_EQ(covering(*service),
              (std::vector<std::pair<Kind, QRect>>{{Kind::blurred, QRect(-10, -10, 1460, 920)},
                                                   {Kind::blurred, QRect(1430, -190, 1940, 1100)}}));
    // The tint has to let the blurred picture through, unlike the backdrop of the full-screen
    // presentation, which is opaque.
    EXPECT_LT(service->coveringWindows().front()->colour().alpha(), 255);
    // Without an X11 window manager the covering is refused, once for all the windows, and the
    // windows show anyway.
    ASSERT_FALSE(recorder.entries().empty());
    EXPECT_EQ(
        recorder.entries().front(),
        (std::pair{platform::LogLevel::warning,
                   std::string("The window manager does not keep the covering windows full-screen above the "
                               "others: other windows and panels can come in front")}));
    // A session exists although the window manager refused, so there is still something to release
    // when the application ends.
    ASSERT_NE(service->coveringSession(), nullptr);
    // The session has to end here and not only in the service's destructor, because the service is
    // still alive at this point.
    service->applicationWillTerminate(AppNotification{"will"});
    EXPECT_EQ(service->coveringSession(), nullptr) << "let go at quit";
}

// The chosen screen gets an opaque backdrop behind the window and the other screen an ultra-dark
// cover. Swapping the screen swaps the two.
TEST_F(WindowPresentationTest, FullScreenFillsItsScreenOverABackdropAndDarkensTheOthers) {
    struct Case {
        std::string name;
        std::string keys;
        QRect geometry;
        std::vector<std::pair<Kind, QRect>> covering;
    };
    // Both rectangles count from the top left. The second screen is 180 points taller than the
    // first and their bottoms align, so its top is at -180.
    const QRect first(0, 0, 1440, 900);
    const QRect second(1440, -180, 1920, 1080);
    for (const Case& c : std::vector<Case>{
             // Up to the top of the first screen's visible frame, below the menu bar.
             {"first screen",
              "",
              QRect(0, 25, 1440, 875),
              {{Kind::ultraDark, second}, {Kind::backdrop, first}}},
             {"second screen",
              "<key>ScreenIndex</key><integer>1</integer>",
              second,
              {{Kind::ultraDark, first}, {Kind::backdrop, second}}},
         }) {
        SCOPED_TRACE(c.name);
        const auto service = launched(windowFile("FullScreen", c.keys), twoScreens());
        QMainWindow* window = service->window();
        ASSERT_NE(window, nullptr);
        // The content covers the computed rectangle; a menu in the window sits above it.
        test::expectContentOfSize(*window, c.geometry.size());
        // Only the top edge moves. With a menu of 20 points the first case becomes y 5 and height
        // 895, and the bottom stays at 900.
        const QRect framed = c.geometry.adjusted(0, -test::menuHeightInWindow(*window), 0, 0);
        EXPECT_EQ(window->geometry(), framed);
        // Minimum and maximum both equal the framed size, so the window cannot be dragged out of
        // its screen's shape.
        EXPECT_EQ(window->minimumSize(), framed.size());
        EXPECT_EQ(window->maximumSize(), framed.size());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(covering(*service), c.covering);
        // The backdrop comes last in the list, after the darkened screens, so back() is the one
        // that must hide everything behind it.
        EXPECT_EQ(service->coveringWindows().back()->colour().alpha(), 255);
    }
}

// The index still picks the second screen's size for the content, but without a main screen the
// presenting step does not happen: the window keeps its frame and nothing is covered.
TEST_F(WindowPresentationTest, FullScreenWithoutAMainScreenShowsTheWindowAsMade) {
    const auto service = launched(windowFile("FullScreen", "<key>ScreenIndex</key><integer>1</integer>"),
                                  twoScreens(std::nullopt));
    ASSERT_NE(service->window(), nullptr);
    test::expectContentOfSize(*service->window(), QSize(1920, 1080));
    EXPECT_FALSE(service->window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(service->coveringWindows().empty());
}

// An application icon that is too small is reported once per side and used all the same. The check
// also covers when the icon is applied.
TEST_F(WindowPresentationTest, ApplicationIconSizeWarnings) {
    platform::test::TemporaryFolder folder;
    struct Case {
        int side;
        std::vector<std::string> warnings;
    };
    for (const Case& c : std::vector<Case>{
             {64,
              {"Custom app icon has a height of 64.0 pixels which is not valid and can lead to unexpected "
               "graphics "
               "behaviours.Valid height: above 128 pixels and a relevant width for this height.",
               "Custom app icon has a width of 64.0 pixels which is not valid and can lead to unexpected "
               "graphics "
               "behaviours.Valid width: above 128 pixels and a relevant width for this height."}},
             {128, {}},
         }) {
        // Each case writes its own file, named after the side, so the second does not overwrite
        // the first.
        const std::string icon =
            pngOfSize(folder.path(), "icon" + std::to_string(c.side) + ".png", c.side, c.side);
        // A new recorder for each case keeps the first icon's warnings out of the second
        // comparison.
        test::LogRecorder recorder;
        const auto service = launched(
            windowFile("Simple", "<key>AppIconPath</key><string>" + icon + "</string>"), oneScreen());
        EXPECT_EQ(test::messagesOf(recorder), c.warnings) << c.side;
        for (const auto& entry : recorder.entries()) {
            EXPECT_EQ(entry.first, platform::LogLevel::warning);
        }
        // The icon is sent once the window has painted, not before.
        EXPECT_TRUE(FirstPaint::isHolding());
        // value(0) gives an invalid size when the icon has none, so this holds with no icon set.
        // In the second round the application still has the 64-pixel icon of the first, which
        // differs from 128.
        EXPECT_NE(QApplication::windowIcon().availableSizes().value(0), QSize(c.side, c.side));
        // The hold ends with the first paint, which needs the event loop, so the test waits up to
        // two seconds before it looks at the icon again.
        ASSERT_TRUE(test::waitFor([] { return !FirstPaint::isHolding(); }, std::chrono::seconds(2)));
        EXPECT_EQ(QApplication::windowIcon().availableSizes().value(0), QSize(c.side, c.side));
    }
}

// Separates a picture of the wrong size, which is reported and still used, from a file that is no
// picture, which leaves the status item with neither image nor action.
TEST_F(WindowPresentationTest, MenuBarIconWarnings) {
    platform::test::TemporaryFolder folder;
    const std::string unusable = (folder.path() / "icon.txt").string();
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the service opens the file.
    std::ofstream(unusable) << "not an image";
    struct Case {
        std::string name;
        // Without a path the key is left out altogether, and the item takes the application's own
        // icon without a warning.
        std::optional<std::string> path;
        std::vector<std::string> warnings;
        bool usable;
    };
    // Each side is checked alone: 10 wide and 30 high warns about the width only, because 30 is
    // still within the range. A folder is treated like a file that cannot be read as an image.
    for (
        const Case& c : std::vector<Case>{
            {"40 × 40",
             pngOfSize(folder.path(), "large.png", 40, 40),
             {"Custom menu bar icon has a height of 40.0 pixels which is not valid and can lead to "
              "unexpected "
              "graphics behaviours.Valid height: 15...30 pixels and a relevant width for this height.",
              "Custom menu bar icon has a width of 40.0 pixels which is not valid and can lead to unexpected "
              "graphics behaviours.Valid width: 15...30 pixels and a relevant width for this height."},
             true},
            {"15 × 15", pngOfSize(folder.path(), "small.png", 15, 15), {}, true},
            {"30 high, 10 wide",
             pngOfSize(folder.path(), "narrow.png", 10, 30),
             {"Custom menu bar icon has a width of 10.0 pixels which is not valid and can lead to unexpected "
              "graphics behaviours.Valid width: 15...30 pixels and a relevant width for this height."},
             true},
            {"not an image",
             unusable,
             {"Window. The file at '" + unusable + "' cannot be used as an image"},
             false},
            {"a folder",
             folder.path().string(),
             {"Window. The file at '" + folder.path().string() + "' cannot be used as an image"},
             false},
            {"the application's own", std::nullopt, {}, true},
        }) {
        SCOPED_TRACE(c.name);
        test::LogRecorder recorder;
        const std::string keys = c.path ? "<key>MenuBarIconPath</key><string>" + *c.path + "</string>" : "";
        const auto service = launched(windowFile("MenuBar", keys), oneScreen());
        // The menu-bar presentation makes no main window; its content appears from the status
        // item.
        EXPECT_EQ(service->window(), nullptr);
        ASSERT_NE(service->statusItem(), nullptr);
        std::vector<std::string> warnings = c.warnings;
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // Added last, because the icon is configured and its warnings logged before the
            // missing tray is reported.
            warnings.push_back(noTray);
        }
        EXPECT_EQ(test::messagesOf(recorder), warnings);
        for (const auto& entry : recorder.entries()) {
            EXPECT_EQ(entry.first, platform::LogLevel::warning);
        }
        EXPECT_EQ(service->statusItem()->image().isNull(), !c.usable);
        // The action goes with the image: an item whose picture could not be used does not react
        // to clicks either.
        EXPECT_EQ(service->statusItem()->hasAction(), c.usable);
    }
}

// Blurs a striped picture and looks at one row: neighbouring pixels must differ little, yet the
// stripes must still be recognisable.
TEST(BackdropTest, TheBlurSoftensEdgesAndKeepsThePicture) {
    test::guiApplication();
    // Upright stripes 160 points wide, black and white.
    QImage sharp(1280, 200, QImage::Format_RGB32);
    for (int x = 0; x < sharp.width(); ++x) {
        for (int y = 0; y < sharp.height(); ++y) {
            // Stripes with an even number are black. 0 to 159 is black with its middle at 80, and
            // 160 to 319 is white with its middle at 240, which are the columns read below.
            sharp.setPixel(x, y, (x / 160) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    const QImage blurred = blurredPicture(sharp);
    ASSERT_EQ(blurred.size(), sharp.size());
    int edge = 0;
    for (int x = 1; x < blurred.width(); ++x) {
        // Keeps the largest jump between two neighbours in row 100, halfway down and so away from
        // the upper and lower borders.
        edge = std::max(edge, std::abs(qGray(blurred.pixel(x, 100)) - qGray(blurred.pixel(x - 1, 100))));
    }
    // The bound is 31 in whole numbers. In the sharp picture the same jump is 255, so a blur that
    // did nothing would fail here.
    EXPECT_LE(edge, 255 / 8) << "an edge spreads over tens of points";
    EXPECT_LT(qGray(blurred.pixel(80, 100)), 40) << "the middle of a black stripe stays dark";
    EXPECT_GT(qGray(blurred.pixel(240, 100)), 215) << "the middle of a white stripe stays light";
    // No picture in gives no picture out, so the caller need not check before blurring.
    EXPECT_TRUE(blurredPicture(QImage()).isNull());
}

// The covering window has to look right before a picture of the screen has been set, and when
// there never is one.
TEST(BackdropTest, ACoveringWindowIsTintedWithOrWithoutAPicture) {
    test::guiApplication();
    CoveringWindow window(Kind::blurred, QRect(0, 0, 40, 30));
    const QColor tint = window.colour();
    // Reads the middle of the 40 x 30 window, away from its edges.
    const QColor bare = window.grab().toImage().pixelColor(20, 15);
    EXPECT_EQ(bare.alpha(), tint.alpha()) << "the tint alone, see-through as it is";
    // One step of difference is allowed, because a see-through colour is rounded when it is stored
    // multiplied by its alpha.
    EXPECT_NEAR(bare.red(), tint.red(), 1);
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    window.setPicture(white);
    const QColor shown(window.grab().toImage().pixel(20, 15));
    // White under the tint: lighter than the tint, far darker than the picture.
    EXPECT_GT(shown.red(), tint.red() + 20);
    EXPECT_LT(shown.red(), 128);
    EXPECT_EQ(shown.alpha(), 255);
}

// Only the alpha of the source counts: colours are replaced by white on a dark status area and by
// black on a light one.
TEST(TemplateImageTest, KeepsTheShapeInTheStatusAreasTextColour) {
    test::guiApplication();
    QImage image(2, 1, QImage::Format_ARGB32);
    // One opaque and one fully transparent pixel, both in strong colours, so any of the original
    // colour that survived would show.
    image.setPixel(0, 0, qRgba(200, 30, 40, 255));
    image.setPixel(1, 0, qRgba(10, 250, 90, 0));
    for (const bool dark : {false, true}) {
        const QImage rendered = templateImage(image, templateColour(dark));
        const int shade = dark ? 255 : 0;
        EXPECT_EQ(rendered.pixel(0, 0), qRgba(shade, shade, shade, 255));
        EXPECT_EQ(qAlpha(rendered.pixel(1, 0)), 0) << "transparent stays transparent";
    }
    EXPECT_TRUE(templateImage(QImage(), Qt::black).isNull());

    StatusItem item;
    // Without a path the item loads the application's own icon, which gives the checks below a
    // real shape to compare.
    item.configure(std::nullopt, "Window.MenuBarIconPath", [] {});
    // The forced appearance belongs to the shared desktop object and not to this item, so it
    // affects whatever reads it afterwards.
    Appearance::desktop().force(true);
    const QImage dark = item.templateIcon();
    Appearance::desktop().force(false);
    const QImage light = item.templateIcon();
    // Taken back before the first assertion that can leave the test, so a failure does not force
    // the appearance on later tests.
    Appearance::desktop().force(std::nullopt);
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(dark.size(), item.image().size());
    bool drawn = false;
    for (int y = 0; y < dark.height(); ++y) {
        for (int x = 0; x < dark.width(); ++x) {
            // Pixels without alpha are skipped, because their colour is not visible and says
            // nothing.
            if (qAlpha(dark.pixel(x, y)) > 0) {
                drawn = true;
                EXPECT_EQ(qRed(dark.pixel(x, y)), 255);
                EXPECT_EQ(qRed(light.pixel(x, y)), 0);
            }
        }
    }
    // Without this an entirely empty icon would pass, since the loop would have compared nothing.
    EXPECT_TRUE(drawn) << "the application's icon has a shape";
}

// A default icon that cannot be loaded must not leave an invisible item that still reacts to
// clicks.
TEST_F(WindowPresentationTest, MissingDefaultMenuBarIconLeavesTheItemWithoutImageOrAction) {
    test::guiApplication();
    test::LogRecorder recorder;
    StatusItem item;
    int clicks = 0;
    // The last argument replaces the path of the default icon with a resource that does not exist,
    // the only way to reach this case without a configured path.
    item.configure(
        std::nullopt, "Window.MenuBarIconPath", [&clicks] { ++clicks; }, QStringLiteral(":/none.svg"));
    EXPECT_EQ(test::messagesOf(recorder),
              (std::vector<std::string>{"Default menu bar icon cannot be found or used as an image"}));
    EXPECT_TRUE(item.image().isNull());
    // The click is made on the item itself, so the count stays at 0 only if configure left it
    // without the action.
    item.click();
    EXPECT_EQ(clicks, 0);
}

// Each click makes a new popover, but the content is built once and moved from one to the next, so
// what the person had on screen is kept.
TEST_F(WindowPresentationTest, MenuBarClicksShowTheSameContentInANewPopoverEachTime) {
    // The application's icon is shared by all tests, so it is compared with its earlier state and
    // not with an empty one. The cache key tells whether it is the same icon without comparing
    // pixels.
    const QIcon before = QApplication::windowIcon();
    struct Case {
        std::string admin;
        Popover::Behaviour behaviour;
    };
    // The popover is semi-transient only if admin mode and the semi-transient key are both on. In
    // the second case the key is set, but admin mode is off, so it has no effect.
    for (const Case& c : std::vector<Case>{
             {"", Popover::Behaviour::transient},
             {"<key>Admin</key><dict><key>IsAdminModeEnabled</key><false/>"
              "<key>IsMenuBarSemiTransient</key><true/></dict>",
              Popover::Behaviour::transient},
             {"<key>Admin</key><dict><key>IsAdminModeEnabled</key><true/>"
              "<key>IsMenuBarSemiTransient</key><true/></dict>",
              Popover::Behaviour::semiTransient},
         }) {
        SCOPED_TRACE(c.admin);
        const auto service =
            launched(windowFile("MenuBar", sizeKey("MenuBarSize", 500, 400), c.admin), oneScreen());
        EXPECT_EQ(service->window(), nullptr);
        EXPECT_TRUE(service->coveringWindows().empty());
        EXPECT_EQ(service->coveringSession(), nullptr) << "nothing of the desktop held back";
        EXPECT_EQ(QApplication::windowIcon().cacheKey(), before.cacheKey());
        // Only with a tray does the launch leave the content unbuilt. Without one the menu-bar
        // window is shown at once and needs it already.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            EXPECT_EQ(service->controller(), nullptr) << "built at the first click";
        }

        // A QPointer turns null when its object is destroyed, which is how the end of the first
        // popover is seen below without touching freed memory.
        QPointer<Popover> first = service->showApplicationViewController();
        ASSERT_NE(first, nullptr);
        QWidget* content = service->controller();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->objectName(), QStringLiteral("root"));
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->behaviour(), c.behaviour);
        EXPECT_EQ(first->size(), QSize(500, 400));
        // The popover is the content's parent while it is open, and a parent deletes its children,
        // so the content has to be taken out before a popover goes away.
        EXPECT_EQ(content->parentWidget(), first.data());

        Popover* second = service->showApplicationViewController();
        QCoreApplication::processEvents();
        EXPECT_TRUE(first.isNull());
        ASSERT_NE(second, nullptr);
        // The same object as before the second click, now a child of the new popover and visible
        // again.
        EXPECT_EQ(service->controller(), content);
        EXPECT_EQ(content->parentWidget(), second);
        EXPECT_TRUE(content->isVisible());
        second->close();
        // Runs the deferred deletion now, so the next line looks at the content after its popover
        // is gone: it has no parent and is still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(content->parentWidget(), nullptr);
    }
}

// Without a tray there is no icon to click, so the content goes into a small window of its own at
// once, and the launch logs exactly one warning.
TEST_F(WindowPresentationTest, MenuBarWithoutASystemTrayShowsTheMenuBarWindowAtTheTopRight) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The opposite case cannot be produced on a desktop that has a tray, so the test is
        // skipped there and does not fail.
        GTEST_SKIP() << "this desktop has a system tray";
    }
    test::LogRecorder recorder;
    const auto service = launched(windowFile("MenuBar", sizeKey("MenuBarSize", 380, 480)), oneScreen());
    EXPECT_EQ(service->window(), nullptr);
    ASSERT_EQ(recorder.entries().size(), 1u);
    EXPECT_EQ(recorder.entries().front().first, platform::LogLevel::warning);
    EXPECT_EQ(test::messagesOf(recorder), (std::vector<std::string>{noTray}));

    QWidget* window = nullptr;
    // The service does not return this window from window(), so it is found by its name. Only a
    // visible one counts, which leaves out one from an earlier test that has been closed but not
    // yet deleted.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->objectName() == QStringLiteral("menu-bar-window") && topLevel->isVisible()) {
            window = topLevel;
        }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Against the right edge, under the 25 points the first screen's panel keeps.
    EXPECT_EQ(window->geometry(), QRect(1440 - 380, 25, 380, 480));
    QWidget* content = service->controller();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->objectName(), QStringLiteral("root"));
    EXPECT_EQ(content->parentWidget(), window);
    EXPECT_TRUE(content->isVisible());

    // Escape closes it as it closes a popover, and the content is handed back unharmed.
    QPointer<QWidget> closing = window;
    // The key event is handed to the window directly, so the test does not depend on which window
    // has the keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    // Closing only schedules the deletion. It has to run before the pointer can be null and the
    // content's survival can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(content->parentWidget(), nullptr);
}

// The flag has to be there from the first show, and the deferred steps must then leave the window
// alone.
TEST_F(WindowPresentationTest, AnAlwaysOnTopSimpleWindowIsShownOnTopWithoutBeingMadeAgain) {
    configurations.push_back(
        std::make_unique<test::FileConfiguration>(windowFile("Simple", "<key>AlwaysOnTop</key><true/>")));
    // Not made with launched(), which would run the deferred steps before the hide counter could
    // be installed.
    CustomWindowAppDelegateService service(*configurations.back(), [] { return oneScreen(); });
    service.applicationDidFinishLaunching(AppNotification{"did"});
    QMainWindow* window = service.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "on top from its first show";
    // Changing the flag on the shown window would hide it, to show it again (on X11, a new native window).
    const Hidings hidings(*window);
    // The deferred steps run here, with the counter already watching.
    QCoreApplication::processEvents();
    EXPECT_EQ(hidings.count, 0);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->isVisible());
}

// A second launch notice must change nothing: the same window, and still two covering windows for
// two screens instead of four.
TEST_F(WindowPresentationTest, LaunchingTwiceBuildsOnce) {
    const auto service = launched(windowFile("FullScreen", ""), twoScreens());
    QMainWindow* window = service->window();
    service->applicationDidFinishLaunching(AppNotification{"did"});
    QCoreApplication::processEvents();
    EXPECT_EQ(service->window(), window);
    EXPECT_EQ(service->coveringWindows().size(), 2U);
}

// Whether every whole page of the image is in memory, without touching it.
bool pagesResident(const QImage& image) {
    // mincore works on whole pages and wants an aligned start, so the beginning is rounded up and
    // the end down. With pages of 4096, a start at 5000 and 20000 bytes, the range is 8192 to
    // 24576, which is 4 pages. The image must be at least one page long, or the end would come
    // before the start.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image.constBits());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + static_cast<std::uintptr_t>(image.sizeInBytes())) / page * page;
    std::vector<unsigned char> resident((end - first) / page);
    // A failing call counts as not resident. Only the lowest bit of each byte tells whether the
    // page is in memory; the other bits are ignored.
    return ::mincore(reinterpret_cast<void*>(first), end - first, resident.data()) == 0 &&
           std::all_of(resident.begin(), resident.end(),
                       [](unsigned char flags) { return (flags & 1) != 0; });
}

// The memory behind the window must be filled in ahead of the first paint, so that the paint
// itself does not have to wait for it. The service is launched by hand because launched() would
// turn the event loop.
TEST_F(WindowPresentationTest, TheWindowsBackingStoreIsInMemoryBeforeItsFirstPaint) {
    configurations.push_back(std::make_unique<test::FileConfiguration>(windowFile("Simple", "")));
    CustomWindowAppDelegateService service(*configurations.back(), [] { return oneScreen(); });
    service.applicationDidFinishLaunching(AppNotification{"did"});
    QMainWindow* window = service.window();
    ASSERT_NE(window, nullptr);
    // The cast succeeds only when the window is drawn into an image in memory; with another kind
    // of backing store the test stops at the next line.
    const auto* image = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
    ASSERT_NE(image, nullptr);
    // The image is counted in device pixels: at a ratio of 2 a window 800 wide has an image 1600
    // wide.
    EXPECT_EQ(image->size(), window->size() * window->devicePixelRatio());
    // Without turning the event loop, which would paint.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // This thread only looks and sleeps, so the pages have to be brought in by something other
    // than its event loop. The limit ends the wait after five seconds.
    while (!pagesResident(*image) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more after the loop, because the loop also ends when the time is up.
    EXPECT_TRUE(pagesResident(*image));
}

} // namespace
} // namespace vestril::app
