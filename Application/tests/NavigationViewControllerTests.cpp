/*
 * Drives the navigation bar through a notification center alone, as the slides would, and reads
 * back its buttons, titles and waiting panel. The fixture posts a selection as two button wishes
 * and a position, and can answer a press with a new selection, so a click runs the whole round
 * trip. The bar queues its reaction to a position for the main loop, so the tests turn the event
 * loop before they look at the buttons. Validity, hide requests and the waiting panel are instead
 * checked straight after the post.
 */
#include "Application/Core/LocalizedTexts.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Navigation/NavigationViewController.h"
#include "Application/UI/StyleConfigurableButton.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/WidgetApplication.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

namespace names = notifications;

enum class Position { first, last, sole, nth };

// Owns the center, the configuration and a bar built anew for each test. A test changes the
// configuration, posts through the center and then reads the bar through the small getters below.
class NavigationBarTest : public testing::Test {
protected:
    void SetUp() override {
        useConfiguration("");
        bar = std::make_unique<NavigationViewController>(configuration, center);
        bar->loadView();
    }
    void TearDown() override { bar.reset(); }

    // Takes only the inside of the navigation dictionary; the wrapping key is added here, so
    // callers pass bare key and value pairs.
    void useConfiguration(const std::string& navigationKeys) {
        configuration.replace(test::loadEntries("<key>Navigation</key><dict>" + navigationKeys + "</dict>"));
    }

    // What the slide content model posts after a selection, in its order.
    void select(Position position, bool hidePrevious = false, bool hideNext = false) {
        // Both wishes go out before the position, so the bar already knows them when it handles
        // the move. For example, select(Position::nth, true, true) posts hide previous, hide next
        // and then navigateToNthSlide.
        center.post(hidePrevious ? names::currentSlideWantsToHidePreviousButton
                                 : names::currentSlideWantsToShowPreviousButton);
        center.post(hideNext ? names::currentSlideWantsToHideNextButton
                             : names::currentSlideWantsToShowNextButton);
        switch (position) {
        case Position::first:
            center.post(names::willReachFirstSlide);
            break;
        case Position::last:
            center.post(names::willReachLastSlide);
            break;
        case Position::sole:
            center.post(names::willReachSoleSlide);
            break;
        case Position::nth:
            center.post(names::navigateToNthSlide);
            break;
        }
    }

    // Answers a press as the slide content model would.
    void onPress(std::string_view name, std::function<void()> reaction) {
        // The observer has to be kept, since releasing it would end the registration. The reaction
        // runs inside the post, so a selection made in it is posted before click() returns.
        observers.emplace_back(
            std::string(name), [reaction](const AppNotification&) { reaction(); }, center);
    }

    // Keeps the watched names in `posted` as they are posted.
    void record(const std::vector<std::string_view>& watched) {
        // One observer per name, all appending to the same list, so the list shows the order
        // across names and any repeated post.
        for (const auto name : watched)
            observers.emplace_back(
                std::string(name), [this](const AppNotification& n) { posted.push_back(n.name); }, center);
    }

    // Turns the event loop for the whole duration and does not stop early, so timers and
    // animations go on while a test checks that something has not happened yet.
    void runFor(std::chrono::milliseconds duration) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < duration.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::string nextTitle() const { return bar->nextButton().text().toStdString(); }
    std::string nextName() const { return bar->nextButton().objectName().toStdString(); }
    // Asks isHidden() and not isVisible(), because a child of a window that was never shown is not
    // visible even when nobody has hidden it.
    bool previousShown() const { return !bar->previousButton().isHidden(); }
    bool nextShown() const { return !bar->nextButton().isHidden(); }

    // Declared before the observers and the bar, so it is destroyed after them and is still there
    // when they end their registrations.
    NotificationCenter center;
    std::vector<NotificationObserver> observers;
    std::vector<std::string> posted;
    CurrentConfiguration configuration;
    std::unique_ptr<NavigationViewController> bar;
};

// No selection has been posted yet, so this is the state the bar is built in: names and titles are
// set, but both buttons wait for the first position.
TEST_F(NavigationBarTest, StartsWithBothButtonsHiddenAndNamed) {
    EXPECT_EQ(bar->objectName().toStdString(), "navigation");
    EXPECT_EQ(bar->previousButton().objectName().toStdString(), "previous");
    EXPECT_EQ(nextName(), "next");
    EXPECT_EQ(bar->waitingPanel().objectName().toStdString(), "waiting");
    EXPECT_FALSE(previousShown());
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(bar->previousButton().text().toStdString(), "Previous");
    EXPECT_EQ(nextTitle(), "Next");
    EXPECT_GE(bar->previousButton().minimumWidth(), NavigationViewController::width);
}

// The titles are read from the bar built in SetUp, so a changed configuration must show without
// building a new one.
TEST_F(NavigationBarTest, TextsComeFromTheNavigationSectionOrTheApplicationsOwn) {
    struct Case {
        std::string keys;
        std::vector<std::string> expected; // previous, next, quit, waiting
    };
    const std::vector<Case> cases{
        {"",
         {"Previous", "Next", "Quit",
          localizedText("components.alerts.wait-for-complete-actions-before-quitting.title")}},
        {"<key>PreviousButtonText</key><string>Back</string><key>NextButtonText</key><string>Continue</"
         "string>"
         "<key>QuitButtonText</key><string>Done</string>"
         "<key>PendingActionsLoadingQuitText</key><string>Finishing…</string>",
         {"Back", "Continue", "Done", "Finishing…"}},
    };
    for (const auto& row : cases) {
        // The first row sets no key and must give the application's own texts; the second sets all
        // four and must give none of them.
        useConfiguration(row.keys);
        EXPECT_EQ((std::vector<std::string>{bar->previousTitle(), bar->nextTitle(), bar->quitTitle(),
                                            bar->waitingText()}),
                  row.expected)
            << row.keys;
    }
}

TEST_F(NavigationBarTest, TheConfiguredColoursTintTheButtons) {
    useConfiguration("<key>NextButtonTextColor</key><dict><key>LightMode</key><string>#FF0000</string>"
                     "<key>DarkMode</key><string>#00FF00</string></dict>");
    // A second bar is built after the configuration has changed. Only the colour of the next
    // button is configured, so the previous button must have no tint at all.
    NavigationViewController tinted(configuration, center);
    ASSERT_TRUE(tinted.nextButton().tintColor().has_value());
    EXPECT_EQ(tinted.nextButton().tintColor()->lightMode, QColor("#FF0000"));
    EXPECT_FALSE(tinted.previousButton().tintColor().has_value());
}

// The quit button is the next button under another title and object name, which is why the checks
// read nextTitle() and nextName().
TEST_F(NavigationBarTest, ASoleSlideShowsOnlyTheQuitButton) {
    useConfiguration("<key>QuitButtonText</key><string>Done</string>");
    select(Position::sole);
    test::processPendingEvents();
    EXPECT_FALSE(previousShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(nextTitle(), "Done");
    EXPECT_EQ(nextName(), "quit");

    // Refused quit: the model answers with the same slide again; "previous" stays hidden.
    int presses = 0;
    // The answer is posted while the press is still being delivered. A count of one shows that the
    // repeated selection is not taken for another press.
    onPress(names::willNavigateToNextSlide, [&] {
        ++presses;
        select(Position::sole);
    });
    bar->nextButton().click();
    test::processPendingEvents();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(previousShown());
    EXPECT_TRUE(nextShown());
}

// Walks from the first slide to the last and back. The next button turns from "Next" into "Quit"
// and back again, and the previous button is shown only on the last slide.
TEST_F(NavigationBarTest, TwoSlidesGoForwardAndBack) {
    select(Position::first);
    test::processPendingEvents();
    EXPECT_FALSE(previousShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(nextTitle(), "Next");

    onPress(names::willNavigateToNextSlide, [&] { select(Position::last); });
    std::string titleWhenPreviousPosted;
    // Keeps the title as it stands during the delivery, before the answering selection is posted,
    // to show what the bar changed by itself.
    onPress(names::willNavigateToPreviousSlide, [&] {
        titleWhenPreviousPosted = nextTitle();
        select(Position::first);
    });

    bar->nextButton().click();
    test::processPendingEvents();
    EXPECT_TRUE(previousShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(nextTitle(), "Quit");
    EXPECT_EQ(nextName(), "quit");

    bar->previousButton().click();
    // Compared before the event loop turns: the bar must have put "Next" back before it announced
    // the move, not as a reaction to the new position.
    EXPECT_EQ(titleWhenPreviousPosted, "Next");
    test::processPendingEvents();
    EXPECT_FALSE(previousShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(nextTitle(), "Next");
    EXPECT_EQ(nextName(), "next");
}

TEST_F(NavigationBarTest, ARefusedMoveLeavesTheButtonsWhereTheyWere) {
    select(Position::first);
    center.post(names::slideHasInvalidMandatoryElements);
    test::processPendingEvents();
    // A refusal is the same slide selected again, so the bar has to end up where it started.
    onPress(names::willNavigateToNextSlide, [&] { select(Position::first); });
    bar->nextButton().click();
    test::processPendingEvents();
    // The invalid state was posted before the press and must outlast the repeated selection; only
    // the notification that all elements are valid lifts it.
    EXPECT_FALSE(bar->viewModel().isCurrentSlideValid());
    EXPECT_FALSE(previousShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(nextTitle(), "Next");

    center.post(names::allMandatoryElementsInSlideAreValid);
    EXPECT_TRUE(bar->viewModel().isCurrentSlideValid());
}

TEST_F(NavigationBarTest, AMiddleSlideTakesItsWishesWithoutAnimation) {
    select(Position::last);
    test::processPendingEvents();
    ASSERT_EQ(nextTitle(), "Quit");

    // Moved by an action to a middle slide that hides both buttons.
    select(Position::nth, true, true);
    EXPECT_EQ(nextTitle(), "Quit"); // queued for the main loop
    // The hide wishes and the change from "Quit" to "Next" take effect together, once the queued
    // reaction runs.
    test::processPendingEvents();
    EXPECT_FALSE(previousShown());
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(nextTitle(), "Next");

    // The defaults wish for both buttons to be shown, which must bring back what the selection
    // before had hidden.
    select(Position::nth);
    test::processPendingEvents();
    EXPECT_TRUE(previousShown());
    EXPECT_TRUE(nextShown());

    // "evaluateButtonsHide" forgets the hide requests until the next selection.
    select(Position::nth, true, true);
    // The requests are read from the view model with no turn of the event loop in between, so they
    // must be cleared while the post is being delivered.
    center.post(names::evaluateButtonsHide);
    EXPECT_FALSE(bar->viewModel().currentSlideHidePreviousButton());
    EXPECT_FALSE(bar->viewModel().currentSlideHideNextButton());
}

TEST_F(NavigationBarTest, PositionsPostTheirDidReachNotificationAfterTheAnimation) {
    record({names::didReachFirstSlide, names::didReachLastSlide, names::didReachSoleSlide});
    // The expected names are written out and not taken from the constants, so a changed constant
    // fails here. The middle position has no such notification, hence the empty entry.
    const std::vector<std::pair<Position, std::string>> cases{
        {Position::first, "didReachFirstSlideNotification"},
        {Position::last, "didReachLastSlideNotification"},
        {Position::sole, "didReachSoleSlideNotification"},
        {Position::nth, ""},
    };
    for (const auto& [position, expected] : cases) {
        posted.clear();
        select(position);
        // Nothing may arrive in the first 850 ms, and the notification must be there after 850 +
        // 350 = 1200 ms. Shortening or lengthening the animation beyond these limits needs new
        // numbers here.
        runFor(std::chrono::milliseconds(850));
        EXPECT_TRUE(posted.empty()) << expected;
        runFor(std::chrono::milliseconds(350));
        EXPECT_EQ(posted, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
}

TEST_F(NavigationBarTest, APositionPostedOnAWorkerThreadIsHandledOnTheMainThread) {
    std::thread worker([this] { select(Position::last); });
    // Joined first, so all posts are done before the checks and the test itself never races with
    // the worker.
    worker.join();
    // Nothing was touched on the worker; the whole reaction waits for the main loop.
    EXPECT_FALSE(previousShown());
    EXPECT_EQ(nextTitle(), "Next");
    // The second round lets through what the handling in the first round has queued in its turn.
    test::processPendingEvents();
    test::processPendingEvents();
    EXPECT_EQ(nextTitle(), "Quit");
    EXPECT_TRUE(previousShown());
}

TEST_F(NavigationBarTest, TheWaitingPanelNeedsAWindow) {
    center.post(names::currentSlideWantsToShowExitAlert);
    EXPECT_FALSE(bar->waitingPanel().isVisible());

    // A bar the window holds but keeps hidden ("IsHidden", "MenuBar") stands in no window either.
    QWidget window;
    // The window becomes the parent of a bar the fixture also owns, so it must be detached again
    // before the window goes.
    bar->setParent(&window);
    bar->hide();
    window.show();
    center.post(names::currentSlideWantsToShowExitAlert);
    EXPECT_FALSE(bar->waitingPanel().isVisible());

    bar->show();
    center.post(names::currentSlideWantsToShowExitAlert);
    EXPECT_TRUE(bar->waitingPanel().isVisible());
    EXPECT_EQ(bar->waitingPanel().windowModality(), Qt::WindowModal);
    // The text starts at least 40 points below the top of the spinning indicator.
    const auto* indicator = bar->waitingPanel().findChild<QProgressBar*>();
    const auto* text = bar->waitingPanel().findChild<QLabel*>();
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(text, nullptr);
    // Lets the layout settle, since the positions compared next are only set once it has run.
    test::processPendingEvents();
    EXPECT_GE(text->y(), indicator->y() + 40);
    // Without this the window would delete the bar as its child at the end of the test, and the
    // fixture would delete it a second time.
    bar->setParent(nullptr);
}

// There is nothing left to look at, so the test passes by getting through the posts and the event
// loop. The later reset in TearDown finds an empty pointer and does nothing.
TEST_F(NavigationBarTest, NotificationsAfterTheBarIsGoneReachNothing) {
    bar.reset();
    select(Position::last);
    center.post(names::currentSlideWantsToShowExitAlert);
    test::processPendingEvents();
}

} // namespace
} // namespace vestril::app
