/*
 * Runs the application's delegate service against a real X server and checks, through a separate X
 * client, how its covering windows, main window and keyboard hold behave. The tests share a path:
 * a fixture process is put in place where one is needed, launch() builds the configuration and the
 * service and waits for the keyboard hold, input is sent through the X test extension, and the
 * result is read back from the window manager or the fixture's output. That order matters, because
 * the service must find panels, buses and the screen picture already there when it starts. The
 * service is then ended with quit(), or by closing its window or destroying it, to see what is let
 * go.
 */
#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/Root/MainMenu.h"
#include "Application/Window/CoveringSession.h"
#include "Application/Window/CoveringWindow.h"
#include "Application/Window/KeyboardHold.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/TestApplication.h"
#include "Application/tests/x11/X11TestSupport.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
namespace x11 = test::x11;

// Puts the size keys right after the first closing string tag that ends a dictionary, so they
// become further entries of that same dictionary. The configuration text must contain the marker.
// Equal minimum and maximum sizes pin the window at 400 by 300.
std::string coveringFile(const std::string& onScreen) {
    std::string file = test::configurationFile(onScreen);
    // A small window leaves most of the screen to its covering window.
    const std::string marker = "</string></dict>";
    file.insert(
        file.find(marker) + std::string("</string>").size(),
        "<key>MinimumSize</key><dict><key>Width</key><real>400</real><key>Height</key><real>300</real></dict>"
        "<key>MaximumSize</key><dict><key>Width</key><real>400</real><key>Height</key><real>300</real></"
        "dict>");
    return file;
}

// Counts the keys that reach the main window's widgets.
class KeyCounter : public QObject {
public:
    // Installed on the application object, the filter sees the events of every object in the GUI
    // thread, so the class has to pick out its own below.
    explicit KeyCounter(QWidget& window) : m_window(window) { qApp->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once for each key, where it is first delivered: the focused widget, else the window.
        QWidget* receiver = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &m_window;
        // A widget that ignores a key passes it on to its parent, and the filter is asked again
        // for each of them. Comparing with the one receiver keeps such a key at a count of 1. The
        // type is tested before the cast, which is valid for key events only.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_A &&
            watched == receiver && (receiver == &m_window || m_window.isAncestorOf(receiver))) {
            ++presses;
        }
        // False lets the event go on to its receiver: the counter observes keys and never swallows
        // them.
        return false;
    }

private:
    QWidget& m_window;
};

// Where the window is in the stacking order, bottom first; past its end when it is not there.
long stackingPosition(const std::vector<std::uint32_t>& stacking, std::uint32_t window) {
    // For a stacking of {7, 9}, window 9 gives 1 and window 5 gives 2, which is the size. A
    // missing window therefore ranks above all others, and only a comparison with the size tells
    // that it is missing.
    return std::find(stacking.begin(), stacking.end(), window) - stacking.begin();
}

class CoveringOnX11 : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Launches the presentation and waits until its main window is active above its covering windows.
    void launch(const std::string& onScreen) {
        // The service was built on the configuration, so the old service goes first and the new
        // configuration is made before the new service.
        service.reset();
        configuration.reset();
        configuration = std::make_unique<test::FileConfiguration>(coveringFile(onScreen));
        service = std::make_unique<CustomWindowAppDelegateService>(*configuration);
        service->applicationDidFinishLaunching(AppNotification{"did"});
        ASSERT_NE(service->window(), nullptr);
        ASSERT_TRUE(x11::waitUntilActive(*service->window()));
        // The session and its keyboard hold are tested for null on each turn, so the wait also
        // covers the time before they exist.
        ASSERT_TRUE(platform::test::waitUntil(
            [this] {
                return service->coveringSession() != nullptr &&
                       service->coveringSession()->keyboard() != nullptr &&
                       service->coveringSession()->keyboard()->isHeld();
            },
            5s))
            << "the keyboard is held";
        x11::settle();
    }

    // Sends the notification but leaves the service alive, so that a test can tell what
    // termination releases from what destruction releases.
    void quit() {
        service->applicationWillTerminate(AppNotification{"will"});
        x11::settle();
    }

    // Declared before the service, and so destroyed after it: members go in reverse order.
    std::unique_ptr<test::FileConfiguration> configuration;
    std::unique_ptr<CustomWindowAppDelegateService> service;
};

TEST_F(CoveringOnX11, CoveringWindowsStayOverPanelsAndOtherWindowsAndTheKeyboardStaysWithTheApplication) {
    for (const std::string onScreen : {"FullScreen", "BlurredBackground"}) {
        SCOPED_TRACE(onScreen);
        // Lives for one round of the loop. Its two words are the window identifiers of the panel
        // and of the other application, in that order.
        x11::Fixture others(QStringLiteral("panel"));
        ASSERT_EQ(others.ready().size(), 2);
        const std::uint32_t panel = others.ready().at(0).toUInt();
        const std::uint32_t otherWindow = others.ready().at(1).toUInt();
        launch(onScreen);
        QMainWindow& window = *service->window();
        const std::uint32_t main = x11::windowId(window);

        // One snapshot serves all comparisons; positions from two separate readings could not be
        // compared. A passing order is, for example, other window 0, panel 1, covering window 2,
        // main window 3.
        const std::vector<std::uint32_t> stacking = x11::stackingOrder();
        const auto position = [&stacking](std::uint32_t id) { return stackingPosition(stacking, id); };
        // Without a covering window the loop below would check nothing and still pass.
        ASSERT_FALSE(service->coveringWindows().empty());
        for (const CoveringWindow* covering : service->coveringWindows()) {
            const std::uint32_t id = x11::windowId(*covering);
            const std::vector<std::string> states = x11::windowStates(id);
            for (const char* state : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE",
                                      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
                EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;
            }
            ASSERT_LT(position(id), static_cast<long>(stacking.size())) << "managed by the window manager";
            EXPECT_LT(position(panel), position(id)) << "the panel is under the covering window";
            EXPECT_LT(position(otherWindow), position(id)) << "the other application is under it";
            EXPECT_LT(position(id), position(main)) << "the main window is above it";
        }
        EXPECT_EQ(x11::inputFocus(), main);

        // The window manager's switching shortcut never reaches it; the application's keys still
        // reach its widgets and its menu.
        x11::pressTogether({"Alt_L", "Tab"});
        // Gives the window manager time to act on the shortcut. That nothing happened can only be
        // told after a wait.
        x11::settle();
        EXPECT_EQ(x11::inputFocus(), main) << "Alt+Tab switched away";
        EXPECT_EQ(x11::activeWindow(), main);
        EXPECT_FALSE(x11::keyboardIsFree());
        // Created after Alt+Tab, so only the keys pressed from here on are counted. The Q of the
        // quit shortcut is not counted either, since the filter looks for A alone.
        KeyCounter keys(window);
        x11::pressTogether({"a"});
        int quits = 0;
        QObject::connect(MainMenu::quitItem(service->mainMenu()), &QAction::triggered, &window,
                         [&quits] { ++quits; });
        x11::pressTogether({"Control_L", "q"});
        // The keys were sent from another X connection; the application handles them only as this
        // wait turns its event loop.
        EXPECT_TRUE(platform::test::waitUntil([&] { return keys.presses == 1 && quits == 1; }, 5s))
            << keys.presses << " keys, " << quits << " quits";

        // An alert that needs the keyboard has it while it shows.
        ASSERT_TRUE(service->coveringSession()->keyboard()->isHeld());
        // Called on the class, without the session's object; the checks before and after show that
        // it acts on the session's hold.
        KeyboardHold::releaseForAlert();
        x11::settle();
        EXPECT_FALSE(service->coveringSession()->keyboard()->isHeld());
        EXPECT_TRUE(x11::keyboardIsFree());
        KeyboardHold::restoreAfterAlert();
        EXPECT_TRUE(platform::test::waitUntil([] { return !x11::keyboardIsFree(); }, 5s));

        quit();
        // Checked before the service is destroyed, so it is the termination notice that must have
        // let go of the keyboard.
        EXPECT_TRUE(x11::keyboardIsFree()) << "let go at quit";
        service.reset();
        x11::settle();
    }
}

TEST_F(CoveringOnX11, AClickOnTheBackgroundLeavesTheWindowAboveIt) {
    for (const std::string onScreen : {"BlurredBackground", "FullScreen"}) {
        SCOPED_TRACE(onScreen);
        // A panel at the top of the screen: the full-screen window stops under it, above its
        // backdrop.
        x11::Fixture others(QStringLiteral("panel"));
        ASSERT_EQ(others.ready().size(), 2);
        launch(onScreen);
        QMainWindow& window = *service->window();
        const std::uint32_t main = x11::windowId(window);
        const CoveringWindow* background = nullptr;
        for (const CoveringWindow* covering : service->coveringWindows()) {
            if (covering->screen() == 0) {
                background = covering;
            }
        }
        ASSERT_NE(background, nullptr);
        // The top left corner of the screen, outside the window.
        const QPoint corner = background->geometry().topLeft() + QPoint(5, 5);
        // The point is 5 pixels in from the corner. The panel reserves the top 30 rows, so even
        // the full-screen window starts below it. Without this check the click could land on the
        // window and prove nothing about the background.
        ASSERT_FALSE(window.frameGeometry().contains(corner)) << window.frameGeometry().y();

        // Qt's coordinates go to the X server unchanged, which fits as long as the device pixel
        // ratio is 1.
        x11::clickAt(corner.x(), corner.y());
        x11::settle();
        const std::vector<std::uint32_t> stacking = x11::stackingOrder();
        const auto position = [&stacking](std::uint32_t id) { return stackingPosition(stacking, id); };
        // A main window missing from the list would rank as topmost and pass the next comparison,
        // so its presence comes first.
        ASSERT_LT(position(main), static_cast<long>(stacking.size()));
        EXPECT_LT(position(x11::windowId(*background)), position(main))
            << "the click brought the background over the window";
        EXPECT_EQ(x11::activeWindow(), main);
        EXPECT_FALSE(x11::keyboardIsFree());
        quit();
        service.reset();
        x11::settle();
    }
}

TEST_F(CoveringOnX11, TheKeyboardIsLetGoWhenTheWindowGoes) {
    launch("FullScreen");
    // No termination notice is sent here: closing the window alone has to release the keyboard.
    service->window()->close();
    x11::settle();
    EXPECT_TRUE(x11::keyboardIsFree());
}

TEST_F(CoveringOnX11, AnAlertOfTheApplicationGetsItsKeysWhileTheKeyboardIsHeld) {
    launch("FullScreen");
    QMessageBox alert(QMessageBox::Information, QStringLiteral("Vestril"), QStringLiteral("Setup"),
                      QMessageBox::Ok, service->window());
    int answers = 0;
    QObject::connect(&alert, &QDialog::finished, &alert, [&answers] { ++answers; });
    // Returns at once, unlike exec(), so the test can go on to press the key that answers the
    // alert.
    alert.open();
    ASSERT_TRUE(platform::test::waitUntil([&] { return QApplication::activeWindow() == &alert; }, 5s));
    // Nothing releases the hold for this alert, so Return has to reach it with the hold in place.
    EXPECT_TRUE(service->coveringSession()->keyboard()->isHeld());
    x11::pressTogether({"Return"});
    EXPECT_TRUE(platform::test::waitUntil([&] { return answers == 1; }, 5s)) << "Return answers the alert";
    quit();
}

TEST_F(CoveringOnX11, TheEndOfTheSessionIsHeldBackUntilQuit) {
    // Both services own their bus names before the launch, so the application finds them when it
    // asks.
    x11::Fixture portal(QStringLiteral("portal"));
    x11::Fixture logind(QStringLiteral("logind"));
    launch("FullScreen");
    EXPECT_TRUE(portal.saidWithin("inhibit window=x11: flags=7 reason=Setup in progress"));
    EXPECT_TRUE(logind.saidWithin(
        "inhibit shutdown:sleep:handle-power-key:handle-suspend-key:handle-lid-switch|Vestril|Setup in "
        "progress|block"));
    // A passing check uses up the full 300 ms. The fixture's lines are kept from the start, so an
    // early release would still be found here.
    EXPECT_FALSE(logind.saidWithin("released", 300ms)) << "held while the setup shows";
    quit();
    // Only the beginning of the path is compared, since the end of each handle differs.
    EXPECT_TRUE(portal.saidWithin("close /org/freedesktop/portal/desktop/request/"));
    EXPECT_TRUE(logind.saidWithin("released"));
}

// The largest difference between neighbours along a row, and the spread of the row's values, in
// grey levels.
std::pair<int, int> edgeAndSpread(const QImage& picture, int row) {
    // Starting from the opposite ends lets the first pixel set both limits. Greys of 100, 110, 120
    // give an edge of 10 and a spread of 20; a jump from 0 to 255 gives 255 for both. The row must
    // lie inside the picture.
    int edge = 0;
    int lowest = 255;
    int highest = 0;
    for (int x = 0; x < picture.width(); ++x) {
        const int grey = qGray(picture.pixel(x, row));
        lowest = std::min(lowest, grey);
        highest = std::max(highest, grey);
        if (x > 0) {
            edge = std::max(edge, std::abs(grey - qGray(picture.pixel(x - 1, row))));
        }
    }
    return {edge, highest - lowest};
}

TEST_F(CoveringOnX11, TheBackdropIsABlurredPictureOfTheScreen) {
    x11::Fixture pattern(QStringLiteral("pattern"));
    QScreen* screen = QGuiApplication::primaryScreen();
    // Far above the small centred window.
    const int row = 40;
    // Measured before the launch, while the stripes are still uncovered; the later limits are
    // relative to these values.
    const auto [sharpEdge, sharpSpread] = edgeAndSpread(screen->grabWindow(0).toImage(), row);
    ASSERT_GE(sharpEdge, 200) << "the pattern is on the screen";

    launch("BlurredBackground");
    ASSERT_TRUE(platform::test::waitUntil(
        [this] {
            return !service->coveringWindows().empty() &&
                   !service->coveringWindows().front()->picture().isNull();
        },
        10s));
    x11::settle();
    const auto [edge, spread] = edgeAndSpread(screen->grabWindow(0).toImage(), row);
    // With a sharp edge of 255, the blurred one may be 127 at most. A plain colour would pass this
    // with 0, which is why the spread needs its own lower limit.
    EXPECT_LE(edge * 2, sharpEdge) << "blurred";
    EXPECT_GE(spread, 10) << "a picture, not one colour";
    EXPECT_LT(spread, sharpSpread) << "darkened";
    quit();
}

} // namespace
} // namespace vestril::app
