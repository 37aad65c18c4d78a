/*
 * Runs the window, navigation and alert actions as an application would: each test writes an
 * action as XML, loads it, has the factory build it and turns the event loop until a true or false
 * report arrives. Fakes behind the shared environment record which slide views, jumps and saves
 * the actions asked for. Opened windows live in a static list of delegates, so the fixture has to
 * empty it after each test. The alert tests click the buttons of real message boxes, from a timer
 * or directly, because an alert reports only once it is answered or its window goes away.
 */
#include "Application/Actions/ActionDispatcher.h"
#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/AlertAction.h"
#include "Application/Actions/SlideNavigationObserver.h"
#include "Application/Actions/SoleSlideWindows.h"
#include "Application/Actions/WindowActions.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace vestril::app {
namespace {

using test::Reports;

// Hands out a new label for each request and counts the requests, so a test can tell how many
// windows were given content of their own. The slide item is ignored.
class FakeSlideViews : public SoleSlideWindows {
public:
    std::unique_ptr<QWidget> soleSlideView(const config::SlideItem&) override {
        ++views;
        auto view = std::make_unique<QLabel>(QStringLiteral("slide"));
        // The name lets a test find this view inside the opened window, which proves the window
        // took it over as a child.
        view->setObjectName(QStringLiteral("slide-0"));
        return view;
    }
    int views = 0;
};

// Writes both kinds of request into one list, so a test sees their order as well as their values.
class RecordingSlides : public SlideNavigationObserver {
public:
    void navigateToSlide(std::int64_t index) override {
        requests.push_back("index " + std::to_string(index));
    }
    void jumpWith(std::int64_t offset) override { requests.push_back("offset " + std::to_string(offset)); }
    std::vector<std::string> requests;
};

// Turns the event loop until the reports came.
std::vector<bool> waitForReports(Reports& reports, std::size_t count = 1) {
    // At most 200 turns with 5 ms of sleep each, so a missing report costs about a second and then
    // shows as a vector that is too short, not as a hang.
    for (int turn = 0; turn < 200 && reports.values().size() < count; ++turn) {
        test::processPendingEvents();
        QThread::msleep(5);
    }
    return reports.values();
}

// Gives each test an environment with a fake view source, a recording navigator and a save
// counter. The save hook captures the fixture, so windows must be closed before the fixture is
// gone.
class WindowActionsTest : public testing::Test, protected test::ActionsFixture {
protected:
    WindowActionsTest() {
        environment->windows = views;
        environment->slides = slides;
        environment->saveInputs = [this] { ++saves; };
    }
    // The delegates are static and outlive a test. Closing them here, while the counter still
    // exists, keeps a window from reaching the next test's expectations.
    ~WindowActionsTest() override { Actions::OpenWindow::closeOpenedWindows({}); }

    // Wraps the keys in a set holding this single action, adds the condition as one more key when
    // there is one, and returns the reports after waiting for them. The keys must therefore come
    // without an enclosing dictionary.
    std::vector<bool> run(const std::string& actionXml, const std::string& condition = {},
                          int slideCount = 1) {
        const auto sets =
            load(test::actionSetXml(
                     "Chained", {"Launch"},
                     {actionXml +
                      (condition.empty() ? "" : "<key>Condition</key><string>" + condition + "</string>")}),
                 slideCount);
        // The factory fetches the environment through the lambda, so a test can change a field,
        // such as clearing the view source, between two runs.
        const auto action =
            ActionFactory([this] { return shared(); }).dispatchable(sets.at(0).actions->rawValue().at(0));
        Reports reports;
        test::run(*action, reports);
        return waitForReports(reports);
    }
    static std::string openWindow(bool closable) {
        return "<key>Type</key><string>OpenWindow</string><key>Slide</key><dict><key>Containers</key><array/"
               "></dict>"
               "<key>Size</key><dict><key>Width</key><real>300</real><key>Height</key><real>200</real></dict>"
               "<key>IsClosable</key>" +
               std::string(closable ? "<true/>" : "<false/>");
    }

    std::shared_ptr<FakeSlideViews> views = std::make_shared<FakeSlideViews>();
    std::shared_ptr<RecordingSlides> slides = std::make_shared<RecordingSlides>();
    int saves = 0;
};

// Opening a window closes the one before it, so the list holds one delegate throughout. The close
// button follows IsClosable.
TEST_F(WindowActionsTest, ASecondWindowClosesTheFirst) {
    EXPECT_EQ(run(openWindow(true)), std::vector<bool>{true});
    ASSERT_EQ(Actions::OpenWindow::windowDelegates().size(), 1U);
    QWidget* first = Actions::OpenWindow::windowDelegates().front()->window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(300, 200));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_NE(first->findChild<QWidget*>(QStringLiteral("slide-0")), nullptr);
    // Opening alone saves nothing; the save belongs to closing.
    EXPECT_EQ(saves, 0);

    EXPECT_EQ(run(openWindow(false)), std::vector<bool>{true});
    // The one save comes from the first window being closed to make room for the second. The
    // pointer to the first window is not used from here on.
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(Actions::OpenWindow::windowDelegates().size(), 1U);
    QWidget* second = Actions::OpenWindow::windowDelegates().front()->window();
    EXPECT_FALSE(second->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(views->views, 2);
}

// Closing by hand and closing by the routine are separate steps. The first drops the window but
// keeps its delegate in the list, the second clears the list.
TEST_F(WindowActionsTest, AWindowClosedByThePersonLeavesItsDelegateUntilTheClosingRoutine) {
    run(openWindow(true));
    QWidget* window = Actions::OpenWindow::windowDelegates().front()->window();
    window->close();
    // The person's close saves at once, without waiting for the closing routine.
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(Actions::OpenWindow::windowDelegates().size(), 1U);
    EXPECT_EQ(Actions::OpenWindow::windowDelegates().front()->window(), nullptr);
    EXPECT_EQ(run("<key>Type</key><string>CloseOpenedWindow</string>"), std::vector<bool>{true});
    // The routine saves once more for the delegate that was left, although its window is already
    // gone: 1 becomes 2.
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(Actions::OpenWindow::windowDelegates().empty());
    EXPECT_EQ(run("<key>Type</key><string>CloseOpenedWindow</string>"), std::vector<bool>{true});
    // With an empty list the routine still reports true but has nothing to close, so the count
    // stays at 2.
    EXPECT_EQ(saves, 2);
}

TEST_F(WindowActionsTest, AWindowThatIsNotClosableRefusesEveryCloseRequestButTheRoutines) {
    run(openWindow(false));
    QWidget* window = Actions::OpenWindow::windowDelegates().front()->window();
    ASSERT_NE(window, nullptr);
    // QWidget::close returns false when the close event is refused, and the window then stays open
    // with its delegate and without a save.
    EXPECT_FALSE(window->close()) << "as the window system asks";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Actions::OpenWindow::windowDelegates().front()->window(), window);
    EXPECT_EQ(saves, 0);
    // The routine gets past the refusal that stopped close() above, and this closing does save.
    EXPECT_EQ(run("<key>Type</key><string>CloseOpenedWindow</string>"), std::vector<bool>{true});
    EXPECT_TRUE(Actions::OpenWindow::windowDelegates().empty());
    EXPECT_EQ(saves, 1);
}

// Two ways to get false: a condition that does not hold, for opening as well as closing, and no
// source for the slide view.
TEST_F(WindowActionsTest, ConditionsAndAMissingSlideViewReportFalse) {
    EXPECT_EQ(run(openWindow(true), test::falseCondition), std::vector<bool>{false});
    EXPECT_EQ(run("<key>Type</key><string>CloseOpenedWindow</string>", test::falseCondition),
              std::vector<bool>{false});
    environment->windows = nullptr;
    EXPECT_EQ(run(openWindow(true)), std::vector<bool>{false});
    // A failed opening must not leave a delegate behind, or the list would name a window that
    // never existed.
    EXPECT_TRUE(Actions::OpenWindow::windowDelegates().empty());
}

// The action passes Offset and Index on as they are, so -1 arrives as an offset of -1 and no
// target slide is worked out here.
TEST_F(WindowActionsTest, NavigateToSlideForwardsTheJumpAndReportsTrue) {
    EXPECT_EQ(run("<key>Type</key><string>NavigateToSlide</string><key>Offset</key><integer>-1</integer>"),
              std::vector<bool>{true});
    EXPECT_EQ(
        run("<key>Type</key><string>NavigateToSlide</string><key>Index</key><integer>0</integer>", {}, 2),
        std::vector<bool>{true});
    EXPECT_EQ(run("<key>Type</key><string>NavigateToSlide</string><key>Index</key><integer>1</integer>",
                  test::falseCondition, 2),
              std::vector<bool>{false});
    // Only two requests for three runs: the one with the false condition never reached the
    // navigator.
    EXPECT_EQ(slides->requests, (std::vector<std::string>{"offset -1", "index 0"}));
}

// Adds a window for the alerts to belong to. It starts hidden, so a test chooses by showing it
// whether an alert has a place to appear.
class AlertActionTest : public WindowActionsTest {
protected:
    // Clicks the button of that title of the alert that comes up.
    void answerWith(const QString& title) {
        // Has to be set before the action runs, because run() does not return until the report is
        // in. The click happens while run() turns the event loop.
        QTimer::singleShot(50, [title] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(alert, nullptr);
            for (QAbstractButton* button : alert->buttons()) {
                if (button->text() == title) {
                    button->click();
                    return;
                }
            }
            // A title that matches no button still ends the alert, so the test fails on its values
            // and leaves no modal box open for the next one.
            alert->buttons().constFirst()->click();
        });
    }
    // With a variable the report depends on whether a title could be stored; without one any
    // answer counts as true.
    std::string alert(const std::string& buttons, bool variable, const std::string& style = "Informational") {
        return "<key>Type</key><string>DisplayAlert</string><key>Title</key><string>Choose</"
               "string><key>Message</key>"
               "<string>Pick one</string><key>Style</key><string>" +
               style + "</string>" + buttons + (variable ? "<key>Variable</key><string>CHOICE</string>" : "");
    }

    QWidget window;
};

const std::string threeButtons = "<key>ButtonsText</key><array><string>One</string><string>Two</string>"
                                 "<string>Three</string></array>";

// The window is never shown here, so the action gives up with false and needs nobody to answer.
TEST_F(AlertActionTest, WithoutAWindowNothingIsShown) {
    EXPECT_EQ(run(alert(threeButtons, true)), std::vector<bool>{false});
}

TEST_F(AlertActionTest, TheChosenButtonsTitleGoesToTheVariable) {
    window.show();
    answerWith(QStringLiteral("Two"));
    EXPECT_EQ(run(alert(threeButtons, true, "Critical")), std::vector<bool>{true});
    EXPECT_EQ(store.variables().at("CHOICE"), "Two");
}

// Without ButtonsText the alert offers only its own OK, which is not a configured title. The
// variable stays unset, the report is false and a warning names the place in the configuration.
TEST_F(AlertActionTest, ADefaultButtonHasNoTitleToStore) {
    window.show();
    answerWith(QStringLiteral("OK"));
    // Made before the run, so that it catches what the action logs.
    test::LogRecorder recorder;
    EXPECT_EQ(run(alert("", true)), std::vector<bool>{false});
    EXPECT_EQ(store.variables().count("CHOICE"), 0U);
    bool warned = false;
    // Looks for the one expected warning among all entries, so other messages logged during the
    // run do not matter.
    for (const auto& [level, message] : recorder.entries()) {
        warned =
            warned ||
            (level == platform::LogLevel::warning &&
             message ==
                 "Unable to read the response for the alert variable at ActionSets[0].Actions[0].Variable");
    }
    EXPECT_TRUE(warned);
}

TEST_F(AlertActionTest, WithoutVariableTheAlertReportsTrueWhateverWasClicked) {
    window.show();
    answerWith(QStringLiteral("Three"));
    EXPECT_EQ(run(alert(threeButtons, false)), std::vector<bool>{true});
}

// Two alerts are open at once over one window, and answering the older must finish its chain while
// the newer still waits.
TEST_F(AlertActionTest, OpenAlertsAreNamedInOrderAndEachCompletesItsOwnChainTheMomentItIsAnswered) {
    using namespace std::chrono_literals;
    window.show();
    // The variable is written by the second action of the chain, so its value shows that the chain
    // went on after the answer.
    const auto chain = [](const std::string& title, const std::string& variable) {
        return test::actionSetXml(
            "Chained", {"Launch"},
            {"<key>Type</key><string>DisplayAlert</string><key>Title</key><string>" + title +
                 "</string><key>Message</key><string>Go on?</string><key>Style</key><string>Warning</string>",
             "<key>Type</key><string>UpdateVariable</string><key>Variable</key><string>" + variable +
                 "</string><key>NewValue</key><string>" + title + " answered</string>"});
    };
    const auto sets = load(chain("First", "NAME") + chain("Second", "WHO"));
    const auto dispatcher = ActionDispatcher::create(ActionFactory([this] { return shared(); }));
    // An alert that ran a loop of its own would hold the test inside it: this lets it out.
    QTimer rescue;
    // Fires once, after 8 s, which is longer than any single wait below, and is stopped at the end
    // when all went well.
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        for (auto* stuck : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<QMessageBox*>(stuck); alert && alert->isVisible()) {
                alert->buttons().constFirst()->click();
            }
        }
    });
    rescue.start(8s);
    // Asks for a visible box of that name, since a box already answered may still exist for a
    // moment under the same name.
    const auto open = [this](const char* name) {
        QMessageBox* found = nullptr;
        test::waitFor(
            [&] {
                found = window.findChild<QMessageBox*>(QString::fromLatin1(name));
                return found != nullptr && found->isVisible();
            },
            3s);
        return found;
    };
    std::atomic<int> firstRuns{0};
    std::atomic<int> secondRuns{0};
    dispatcher->dispatch(ActionSet(sets.at(0)), [&] { ++firstRuns; });
    QMessageBox* older = open("alert");
    ASSERT_NE(older, nullptr);
    dispatcher->dispatch(ActionSet(sets.at(1)), [&] { ++secondRuns; });
    // The plain name is taken by the older alert, so this one gets the suffix 2.
    QMessageBox* newer = open("alert-2");
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(older->text(), QStringLiteral("First"));
    EXPECT_EQ(newer->text(), QStringLiteral("Second"));
    EXPECT_EQ(older->windowModality(), Qt::WindowModal);

    older->defaultButton()->click();
    EXPECT_TRUE(test::waitFor([&] { return firstRuns == 1; }, 1s))
        << "the older chain waited for the newer alert";
    EXPECT_EQ(store.variables().at("NAME"), "First answered");
    // Answering the older alert must leave the other chain where it was: not completed, its
    // variable unset and its box still on screen.
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(store.variables().count("WHO"), 0U);
    EXPECT_TRUE(newer->isVisible());

    // The lowest free name goes to the next alert.
    dispatcher->dispatch(ActionSet(sets.at(0)), [&] { ++firstRuns; });
    QMessageBox* third = open("alert");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), QStringLiteral("First"));
    // Exactly one box carries the name, so the answered alert is no longer among the window's
    // children.
    EXPECT_EQ(window.findChildren<QMessageBox*>(QStringLiteral("alert")).size(), 1);

    newer->defaultButton()->click();
    EXPECT_TRUE(test::waitFor([&] { return secondRuns == 1; }, 1s));
    EXPECT_EQ(store.variables().at("WHO"), "Second answered");
    // Still 1: the first set was dispatched a second time, but its new alert has not been answered
    // yet.
    EXPECT_EQ(firstRuns, 1);
    third->defaultButton()->click();
    EXPECT_TRUE(test::waitFor([&] { return firstRuns == 2; }, 1s));
    rescue.stop();
}

// The alert is a child of its host and is destroyed with it. The chain behind it must still get
// its report, or it would wait for ever.
TEST_F(AlertActionTest, AnAlertWhoseWindowGoesAwayUnansweredStillReports) {
    auto* host = new QWidget;
    host->show();
    const auto action =
        ActionFactory([this] { return shared(); }).dispatchable(actionItem(alert(threeButtons, false)));
    // Not done through run(), which would wait for a report that can come only after the host is
    // deleted below.
    Reports reports;
    test::run(*action, reports);
    ASSERT_TRUE(
        test::waitFor([&] { return host->findChild<QMessageBox*>(QStringLiteral("alert")) != nullptr; }));
    delete host;
    EXPECT_EQ(waitForReports(reports), std::vector<bool>{true});
}

// Responses from 1000 count the buttons: 1000 gives index 0, "A", and 1002 gives index 2, "C".
// 1003 gives nothing even with four titles, and 1001 gives nothing when there is one title. Both 0
// and 1 read as "OK".
TEST(AlertResponseTitles, ResponsesMapToTheButtonsTheAlertHas) {
    const std::vector<std::string> four{"A", "B", "C", "D"};
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(1000, four), "A");
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(1002, four), "C");
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(1003, four), std::nullopt);
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(1001, {"A"}), std::nullopt);
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(1, four), "OK");
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(0, four), "OK");
    EXPECT_EQ(Actions::DisplayAlert::responseTitle(-1000, four), std::nullopt);
}

} // namespace
} // namespace vestril::app
