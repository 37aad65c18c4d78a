/*
 * Tests windows that show one slide by itself. The fixture puts a SoleSlideViews into the action
 * environment, runs an OpenWindow action made from configuration text, and then inspects the
 * resulting widgets by their object names. Opened windows are reached through static functions of
 * OpenWindow and outlast the action, so the fixture closes them when a test ends. The last test
 * calls SoleSlideViews directly, with a container factory of its own, to follow a slide as its
 * window shows and hides.
 */
#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/WindowActions.h"
#include "Application/Components/ComponentView.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Slides/SlideViewController.h"
#include "Application/Slides/SlideViewModel.h"
#include "Application/Slides/SoleSlideViews.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/SlideTestSupport.h"
#include "Application/tests/WidgetApplication.h"

#include <QElapsedTimer>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

// A window of 400 × 300 points whose slide holds one container with a text and a second
// container, empty.
std::string openWindowAction(const std::string& text) {
    // Returns the action's keys without a dictionary around them. The text goes in unescaped, so
    // it must not hold XML markup.
    return "<key>Type</key><string>OpenWindow</string><key>Slide</key><dict><key>Containers</key><array>"
           "<dict><key>Components</key><array><dict><key>Type</key><string>Text</string><key>Text</key>"
           "<string>" +
           text +
           "</string></dict></array></dict><dict><key>Components</key><array/></dict></array></dict>"
           "<key>Size</key><dict><key>Width</key><real>400</real><key>Height</key><real>300</real></dict>";
}

class SoleSlideWindowTest : public testing::Test, protected test::ActionsFixture {
protected:
    SoleSlideWindowTest() {
        // Qt needs its application object before a widget can be created, so this comes first.
        test::widgetApplication();
        environment->windows = std::make_shared<SoleSlideViews>(
            SlideViewController::defaultContainerFactory(current, {}), NotificationCenter::defaultCenter());
    }
    ~SoleSlideWindowTest() override {
        // Closes what the test opened, or the next test would start with this window still listed;
        // the turn after it lets the closing finish while the fixture's members exist.
        Actions::OpenWindow::closeOpenedWindows({});
        test::processPendingEvents();
    }

    // Runs the action and waits until its window came up.
    bool open(const std::string& text) {
        const auto action =
            ActionFactory([this] { return shared(); }).dispatchable(actionItem(openWindowAction(text)));
        test::Reports reports;
        test::run(*action, reports);
        QElapsedTimer clock;
        clock.start();
        while (reports.values().empty() && clock.elapsed() < 5000) {
            test::processPendingEvents();
        }
        // The report can come before the window has handled its show and resize events, so one
        // more round runs before callers check geometry.
        test::processPendingEvents();
        // True for exactly one report of success. A failure, a second report, or none within five
        // seconds gives false.
        return reports.values() == std::vector<bool>{true};
    }

    // Null when no window is open. The front entry is enough, since opening a window replaces the
    // one before it.
    static QWidget* openedWindow() {
        const auto& delegates = Actions::OpenWindow::windowDelegates();
        return delegates.empty() ? nullptr : delegates.front()->window();
    }
};

TEST_F(SoleSlideWindowTest, TheActionShowsTheSlideAloneWithItsComponentsAndNoMargins) {
    ASSERT_TRUE(open("Welcome aboard"));
    QWidget* window = openedWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_TRUE(window->windowTitle().isEmpty());

    auto* slide = window->findChild<SlideViewController*>(QStringLiteral("slide-0"));
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->kind(), SlideViewController::Kind::sole);
    EXPECT_EQ(slide->geometry(), QRect(0, 0, 400, 300)) << "the slide fills its window";
    ASSERT_EQ(slide->containerViews().size(), 2u);
    // No inset and no gap: the two containers share the whole width.
    EXPECT_EQ(slide->containerViews()[0]->geometry(), QRect(0, 0, 200, 300));
    // Neither container is marked large, so each gets 400 / 2 = 200, and the second starts where
    // the first ends.
    EXPECT_EQ(slide->containerViews()[1]->geometry(), QRect(200, 0, 200, 300));

    auto* component = slide->findChild<ComponentView*>(QStringLiteral("component-0"));
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->isInVisibleSlide()) << "the slide came on screen with its window";
    auto* text = component->findChild<QTextEdit*>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Welcome aboard"));
}

TEST_F(SoleSlideWindowTest, ASecondWindowReplacesTheFirstWithItsOwnSlide) {
    ASSERT_TRUE(open("First"));
    ASSERT_TRUE(open("Second"));
    // Two openings leave one entry, so the front window examined below has to be the second one.
    ASSERT_EQ(Actions::OpenWindow::windowDelegates().size(), 1u);
    QWidget* window = openedWindow();
    ASSERT_NE(window, nullptr);
    auto* text = window->findChild<QTextEdit*>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Second"));
}

TEST(SoleSlideViewsTest, TheSlideComesAndGoesWithItsWindowAndKeepsItsValidityToItself) {
    test::widgetApplication();
    NotificationCenter center;
    test::NotificationJournal journal(center);
    int shown = 0;
    int hidden = 0;
    // Hands out a plain widget with a callback that counts: the conditional picks the counter to
    // raise, `shown` for true and `hidden` for false.
    SoleSlideViews views(
        [&](const config::ContainerItem&, SlideViewController::Kind kind, SlideViewModel&) {
            EXPECT_EQ(kind, SlideViewController::Kind::sole);
            return SlideViewController::Container{new QWidget,
                                                  [&](bool visible) { ++(visible ? shown : hidden); }};
        },
        center);
    config::SlideItem slide;
    slide.containers->setValue({config::ContainerItem()});
    // Declared after the counters, the center and the views, so it is destroyed before them,
    // together with the slide it comes to own.
    QWidget window;
    auto view = views.soleSlideView(slide);
    auto* controller = dynamic_cast<SlideViewController*>(view.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->containerViews().size(), 1u) << "built before it is shown";
    // Ownership passes from the smart pointer to the parent window. Without release() both would
    // delete the slide.
    view.release()->setParent(&window);

    // Nothing shows the slide itself; Qt shows a window's children along with it, and that is what
    // brings the slide on screen.
    window.show();
    test::processPendingEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(controller->viewModel().shouldNotifyForValidState);
    window.hide();
    EXPECT_EQ(hidden, 1) << "its media paused as the window goes";
    EXPECT_FALSE(controller->viewModel().shouldNotifyForValidState);
    // The slide was ready to notify while its window was up, so the empty journal is due to its
    // kind and not to its having stayed off screen.
    EXPECT_TRUE(journal.take().empty()) << "the main window's navigation hears nothing of it";
}

} // namespace
} // namespace vestril::app
