/*
 * Tests the root view controller inside a real window: where it puts content, navigation and side
 * container, when it keeps the window on top, which alert a refused quit brings up, and how menu
 * reloads lay it out again. The fixture's show() loads a configuration text, builds a 1000 × 600
 * host with the controller as its child, and lets events run before the checks. Tests then act
 * through the notification center, the menu's actions or a resize. A second fixture adds a menu
 * and a reload hook that swaps in the next configuration.
 */
#include "Application/Containers/ContainerViewModel.h"
#include "Application/Core/LocalizedTexts.h"
#include "Application/Root/AdminMenu.h"
#include "Application/Root/MainMenu.h"
#include "Application/Root/SideContainerMandatorySupervisor.h"
#include "Application/Root/VestrilViewController.h"
#include "Application/Slides/ContentViewController.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/SlideTestSupport.h"
#include "Application/tests/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

const std::string sideContainer250 =
    "<key>SideContainer</key><dict><key>Container</key><dict><key>Components</key><array/></dict>"
    "<key>Width</key><real>250</real></dict>";
const std::string navigationHidden = "<key>Navigation</key><dict><key>IsHidden</key><true/></dict>";

class VestrilViewControllerTest : public testing::Test {
protected:
    void SetUp() override { test::widgetApplication(); }

    // Deleting the host deletes the root with it, as a Qt parent does. It happens here, while
    // center, configuration and a derived fixture's members still exist, and the events left over
    // run before they go.
    void TearDown() override {
        host.reset();
        test::processPendingEvents();
    }

    // The root, in a window of its own, 1000 × 600, shown.
    VestrilViewController& show(const std::string& file,
                                std::optional<VestrilViewController::Dependencies> dependencies = {}) {
        // A test may call show() more than once: the earlier window and controller go before the
        // configuration under them is replaced.
        host.reset();
        configuration.replace(test::loadedConfiguration(file));
        host = std::make_unique<QWidget>();
        host->resize(1000, 600);
        // Given dependencies are moved from; without them the controller gets the fixture's
        // configuration and center. The raw pointer is right here because the host, passed as
        // parent, owns the controller.
        root = new VestrilViewController(dependencies
                                             ? std::move(*dependencies)
                                             : VestrilViewController::Dependencies(configuration, center, {}),
                                         host.get());
        host->show();
        root->setGeometry(0, 0, 1000, 600);
        test::processPendingEvents();
        return *root;
    }

    // The root's own: it hears the quit gate's refusals here, not on the process's center.
    NotificationCenter center;
    CurrentConfiguration configuration;
    std::unique_ptr<QWidget> host;
    // Owned by host and not cleared with it: valid from one show() until the host is reset.
    VestrilViewController* root = nullptr;
};

// An absent rectangle means that the view must be hidden.
struct LayoutCase {
    std::string what;
    std::string onScreen;
    std::string keys;
    QRect content;
    std::optional<QRect> navigation;
    std::optional<QRect> sideContainer;
};

// The numbers come from 1000 × 600. The navigation is 30 high with 15 free below it, so the
// content above ends at 600 - 45 = 555. A side container of 250 leaves 1000 - 250 = 750 for the
// other two, and keeps 15 free above and below: 600 - 30 = 570 high.
TEST_F(VestrilViewControllerTest, LaysOutItsFourCases) {
    for (const LayoutCase& c : std::vector<LayoutCase>{
             {"navigation only", "Simple", "", QRect(0, 0, 1000, 555), QRect(0, 555, 1000, 30), std::nullopt},
             {"nothing but the content", "Simple", navigationHidden, QRect(0, 0, 1000, 600), std::nullopt,
              std::nullopt},
             {"side container without navigation", "Simple", navigationHidden + sideContainer250,
              QRect(0, 0, 750, 600), std::nullopt, QRect(750, 15, 250, 570)},
             {"side container and navigation", "Simple", sideContainer250, QRect(0, 0, 750, 555),
              QRect(0, 555, 750, 30), QRect(750, 15, 250, 570)},
             {"the menu bar hides the navigation", "MenuBar", "", QRect(0, 0, 1000, 600), std::nullopt,
              std::nullopt},
         }) {
        SCOPED_TRACE(c.what);
        VestrilViewController& controller = show(test::slidesFile(c.onScreen, {""}, c.keys));
        EXPECT_EQ(controller.objectName(), QStringLiteral("root"));
        EXPECT_EQ(controller.contentViewController().objectName(), QStringLiteral("content"));
        EXPECT_EQ(controller.contentViewController().geometry(), c.content);
        EXPECT_EQ(controller.navigationView().objectName(), QStringLiteral("navigation"));
        EXPECT_EQ(controller.navigationView().isVisible(), c.navigation.has_value());
        if (c.navigation) {
            EXPECT_EQ(controller.navigationView().geometry(), *c.navigation);
        }
        EXPECT_EQ(controller.sideContainerView().objectName(), QStringLiteral("sideContainer"));
        EXPECT_EQ(controller.sideContainerView().isVisible(), c.sideContainer.has_value());
        if (c.sideContainer) {
            EXPECT_EQ(controller.sideContainerView().geometry(), *c.sideContainer);
        }
    }
}

// 800 - 250 = 550 wide, 400 - 45 = 355 and 400 - 30 = 370 high. No event runs between the resize
// and the checks, so the layout has to be done within the resize.
TEST_F(VestrilViewControllerTest, FollowsItsSize) {
    VestrilViewController& controller = show(test::slidesFile("Simple", {""}, sideContainer250));
    controller.resize(800, 400);
    EXPECT_EQ(controller.contentViewController().geometry(), QRect(0, 0, 550, 355));
    EXPECT_EQ(controller.navigationView().geometry(), QRect(0, 355, 550, 30));
    EXPECT_EQ(controller.sideContainerView().geometry(), QRect(550, 15, 250, 370));
}

struct OnTopCase {
    std::string onScreen;
    bool alwaysOnTop;
    bool raised;
};

// The flag needs both the Simple mode and the setting; the other three modes ignore AlwaysOnTop
// even when it is true.
TEST_F(VestrilViewControllerTest, KeepsOnlyASimpleWindowOnTop) {
    for (const OnTopCase& c : std::vector<OnTopCase>{{"Simple", true, true},
                                                     {"Simple", false, false},
                                                     {"BlurredBackground", true, false},
                                                     {"FullScreen", true, false},
                                                     {"MenuBar", true, false}}) {
        SCOPED_TRACE(c.onScreen + (c.alwaysOnTop ? " on top" : ""));
        const std::string file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>Window</key><dict><key>OnScreen</key><string>" +
            c.onScreen + "</string><key>AlwaysOnTop</key>" + (c.alwaysOnTop ? "<true/>" : "<false/>") +
            "</dict><key>Slides</key><array><dict><key>Containers</key><array/></dict></array>"
            "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict></dict></plist>";
        show(file);
        test::processPendingEvents();
        EXPECT_EQ(host->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.raised);
        // Qt hides a window whose flags are changed, so it must have been shown again.
        EXPECT_TRUE(host->isVisible());
    }
}

// The text and icon of the alert shown while `post` runs; nothing when none is shown in time.
std::optional<std::string> alertShownAfter(const std::function<void()>& post, bool* hasIcon = nullptr) {
    ::setenv("VESTRIL_TEST_ANSWER_ALERTS", "150", 1);
    std::optional<std::string> text;
    // A timer rather than a check after post(): a modal alert may run its own event loop inside
    // post(), and the timer fires in there too.
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); alert && !text) {
            text = alert->text().toStdString();
            if (hasIcon) {
                *hasIcon = !alert->iconPixmap().isNull();
            }
            EXPECT_EQ(alert->windowModality(), Qt::WindowModal) << "a sheet on the window";
        }
    });
    probe.start();
    post();
    QElapsedTimer clock;
    clock.start();
    // Runs the full 600 ms even once an alert was seen, which also makes "no alert" a real answer
    // and not just an early one.
    while (clock.elapsed() < 600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ::unsetenv("VESTRIL_TEST_ANSWER_ALERTS");
    return text;
}

TEST_F(VestrilViewControllerTest, ARefusedQuitShowsTheConfiguredTextOrTheApplicationsOwn) {
    // The icon belongs to the whole application, so it is put back at the end for the tests that
    // follow.
    const QIcon previousIcon = QApplication::windowIcon();
    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(icon));
    show(test::slidesFile("Simple", {""},
                          "<key>Navigation</key><dict><key>InstallationIncompleteQuitText</key>"
                          "<string>Wait for the installs</string></dict>"));
    bool hasIcon = false;
    EXPECT_EQ(
        alertShownAfter([this] { center.post(notifications::userTriesToQuitWhenNotAllMonitorsAreInstalled); },
                        &hasIcon),
        "Wait for the installs");
    EXPECT_TRUE(hasIcon) << "the application's icon";
    // The configured text is for the installs only: under the same configuration, missing files
    // bring the application's own text.
    EXPECT_EQ(alertShownAfter(
                  [this] { center.post(notifications::userTriesToQuitWhenNotAllMonitoredFilesArePresent); }),
              localizedText("general.alerts.wait-for-mandatory-files-before-quitting.title"));

    show(test::slidesFile("Simple", {""}));
    EXPECT_EQ(alertShownAfter(
                  [this] { center.post(notifications::userTriesToQuitWhenNotAllMonitorsAreInstalled); }),
              localizedText("general.alerts.wait-for-complete-installation-before-quitting.title"));

    host.reset();
    EXPECT_EQ(alertShownAfter(
                  [this] { center.post(notifications::userTriesToQuitWhenNotAllMonitorsAreInstalled); }),
              std::nullopt)
        << "the controller is gone";
    {
        // Its view is made but never put in a window, so there is nothing for a sheet to hang on.
        VestrilViewController alone{VestrilViewController::Dependencies(configuration, center, {})};
        alone.view();
        EXPECT_EQ(alertShownAfter([this] {
                      center.post(notifications::userTriesToQuitWhenNotAllMonitoredFilesArePresent);
                  }),
                  std::nullopt)
            << "no window around the view";
    }
    QApplication::setWindowIcon(previousIcon);
}

// A mandatory input of the side container, invalid until the test says otherwise.
class SideInput : public MandatorySupervised {
public:
    bool isValid() const override { return valid; }
    void showInvalidState() override { ++showings; }
    bool valid = false;
    int showings = 0;
};

// The input reports to the side container's view model, and the supervisor answers from that
// model. Its own list stays empty even when the side container itself is reported to it.
TEST(SideContainerMandatorySupervisorTest, ItsInvalidElementsShowAndHoldTheQuitBack) {
    ContainerViewModel side(config::ContainerItem::defaultValue());
    SideContainerMandatorySupervisor supervisor(side);
    SideInput input;
    side.mandatoryElementDidChange(input);
    supervisor.mandatoryElementDidChange(side);
    EXPECT_TRUE(supervisor.mandatoryElements().empty()) << "reports to it are ignored";
    EXPECT_FALSE(supervisor.isSideContainerValid());
    supervisor.showSideContainerInvalidState();
    EXPECT_EQ(input.showings, 1);
    input.valid = true;
    side.mandatoryElementDidChange(input);
    EXPECT_TRUE(supervisor.isSideContainerValid());
}

// show() hands these dependencies to the controller, which wires the menu's items. A triggered
// item reaches the reload hook, which notes its flag and replaces the configuration; the
// controller then lays itself out from the new one.
class AdminMenuReloadTest : public VestrilViewControllerTest {
protected:
    VestrilViewController::Dependencies dependencies() {
        VestrilViewController::Dependencies dependencies(configuration, center, {});
        dependencies.menu = [this] { return menu.get(); };
        dependencies.reloadConfiguration = [this](bool resetting) {
            reloads.push_back(resetting);
            configuration.replace(test::loadedConfiguration(nextFile));
            return true;
        };
        return dependencies;
    }

    // Looks in the Admin submenu, which has to exist and, as the last test shows, to be the last
    // menu of the bar.
    QAction* item(const char* title) {
        return AdminMenu::firstItemTitled(*AdminMenu::submenu(menu.get()), QString::fromUtf8(title));
    }

    std::unique_ptr<QMenuBar> menu{MainMenu::make()};
    std::vector<bool> reloads;
    std::string nextFile;
};

// The first file shows the navigation and the next one hides it, so the checks after the trigger
// can pass only if the file was read before the layout. The flag is true for the resetting item
// and false for the one that saves variables.
TEST_F(AdminMenuReloadTest, TheTwoReloadsAreWiredAndReReadTheFileFirst) {
    nextFile = test::slidesFile("Simple", {""}, navigationHidden);
    VestrilViewController& controller = show(test::slidesFile("Simple", {""}), dependencies());
    QAction* resetting = item("Reload interface");
    QAction* saving = item("Reload interface (saving variables)");
    EXPECT_EQ(resetting->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(saving->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    EXPECT_EQ(item("Start monitoring simulation")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    ASSERT_TRUE(controller.navigationView().isVisible());
    resetting->trigger();
    EXPECT_EQ(reloads, (std::vector<bool>{true}));
    EXPECT_FALSE(controller.navigationView().isVisible()) << "\"IsHidden\" became true";
    EXPECT_EQ(controller.contentViewController().geometry(), QRect(0, 0, 1000, 600)) << "down to the bottom";

    nextFile = test::slidesFile("Simple", {""}, sideContainer250);
    saving->trigger();
    EXPECT_EQ(reloads, (std::vector<bool>{true, false}));
    EXPECT_TRUE(controller.navigationView().isVisible());
    EXPECT_TRUE(controller.sideContainerView().isVisible()) << "the placeholder, added by the reload";
    EXPECT_EQ(controller.contentViewController().geometry(), QRect(0, 0, 750, 555));
}

TEST_F(AdminMenuReloadTest, AMissingItemLeavesTheOtherWired) {
    QMenu* admin = AdminMenu::submenu(menu.get());
    admin->removeAction(item("Reload interface"));
    show(test::slidesFile("Simple", {""}), dependencies());
    EXPECT_EQ(item("Reload interface (saving variables)")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

    // Fetched before Help is added: after that, item() would no longer look in Admin.
    QAction* saving = item("Reload interface (saving variables)");
    // Emptied, so that a shortcut found later could only come from the second show().
    saving->setShortcut(QKeySequence());
    menu->addMenu(QStringLiteral("Help"));
    show(test::slidesFile("Simple", {""}), dependencies());
    EXPECT_TRUE(saving->shortcut().isEmpty()) << "Admin is no longer the last menu";
}

} // namespace
} // namespace vestril::app
