/*
 * Tests how the triggers written in the configuration lead to a dispatch of the matching action
 * sets. The fixture hands the manager substitutes for its outside sources: timers and the handlers
 * for custom triggers and launches are stored, and a test fires them by calling the stored
 * function. Notifications and variable changes go through the fixture's own center and store. A
 * recording dispatcher keeps the sets it receives, and the tests read their names and identifiers
 * back in order. The remaining tests cover the reading of intervals, their conversion to
 * milliseconds and the service that runs sets at launch.
 */
#include "Application/Actions/ActionDispatcher.h"
#include "Application/Actions/ActionSetManager.h"
#include "Application/Actions/ActionSetsAppDelegateService.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Logging/LogSubject.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/tests/CaseNames.h"
#include "Notifier/CustomTrigger.h"
#include "Notifier/ObservationError.h"

#include <gtest/gtest.h>

#include <map>

namespace vestril::app {
namespace {

// Keeps the sets it is handed instead of running them.
class RecordingDispatcher : public ActionDispatcherProtocol {
public:
    // Copies the set and drops the completion without calling it, so nothing that waits for the
    // set to finish would go on.
    void dispatch(const ActionSet& actionSet, Completion) override {
        std::lock_guard lock(m_mutex);
        sets.push_back(actionSet);
    }
    // This overload and the next record nothing, so a dispatch through them would not show in
    // messages() or ids().
    void dispatch(const config::ActionSetItemProtocol&, const std::string&, Completion) override {}
    void dispatch(Dispatchables, config::ActionSetExecutionType, const std::string&, bool,
                  Completion) override {}

    // The "Message" of each handed set's first action, in order.
    std::vector<std::string> messages() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> names;
        for (const auto& set : sets) {
            // at(0) throws for a set without actions, so the sets handed over here need at least
            // one, and the first must be a Log action.
            names.push_back(set.item.actions->rawValue().at(0).as<config::LogAction>()->message->rawValue());
        }
        return names;
    }
    // Tells apart dispatches of the same set under different triggers, which messages() cannot do.
    std::vector<std::string> ids() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> identifiers;
        for (const auto& set : sets) {
            identifiers.push_back(set.id);
        }
        return identifiers;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        sets.clear();
    }

    std::vector<ActionSet> sets;

private:
    mutable std::mutex m_mutex;
};

std::string logAction(const std::string& name) {
    return "<key>Type</key><string>Log</string><key>Message</key><string>" + name + "</string>";
}

// The name becomes the message of the set's only action, which is how messages() can give it back.
// Several triggers file the same set under each of them.
std::string set(const std::string& name, const std::vector<std::string>& triggers) {
    return test::actionSetXml("Parallel", triggers, {logAction(name)});
}

class ActionSetManagerTest : public testing::Test, protected test::ActionsFixture {
protected:
    // Builds a manager whose dependencies point back into the fixture, through captures of this
    // and addresses of members. They stay valid because the tests keep the manager in a local
    // variable, which is gone before the fixture is.
    std::shared_ptr<ActionSetManager> manager(const std::string& setsXml) {
        const auto sets = load(setsXml);
        ActionSetManager::Dependencies dependencies{
            dispatcher,
            Config<std::vector<config::TriggeredActionSetItem>>(
                [](const config::Configuration& configuration) { return configuration.actionSets; }, current),
            [this] { ++terminationFlags; },
            &center,
            &store,
            [this](double seconds, std::function<void()> tick) {
                // Starts nothing. The pair keeps the requested seconds and the tick in the order
                // of the requests, so a test can run a 60-second tick without waiting.
                timers.emplace_back(seconds, std::move(tick));
            },
            [this](std::function<void(const ActionSetManager::CustomTriggerResult&)> handler) {
                // Only the latest handler is kept: a second manager in the same test replaces that
                // of the first.
                customTriggers = std::move(handler);
                // A placeholder for the subscription. Releasing it does not clear the stored
                // handler.
                return std::make_shared<int>(0);
            },
            [this](std::function<void(const std::vector<std::optional<std::string>>&)> handler) {
                launches = std::move(handler);
                return std::make_shared<int>(0);
            }};
        return ActionSetManager::create(sets, std::move(dependencies));
    }

    std::shared_ptr<RecordingDispatcher> dispatcher = std::make_shared<RecordingDispatcher>();
    NotificationCenter center;
    // A count and not a bool, so that raising the flag twice would be noticed.
    int terminationFlags = 0;
    std::vector<std::pair<double, std::function<void()>>> timers;
    std::function<void(const ActionSetManager::CustomTriggerResult&)> customTriggers;
    // Empty until a manager asks to hear of launches, which the tests use to see whether it did.
    std::function<void(const std::vector<std::optional<std::string>>&)> launches;
};

TEST_F(ActionSetManagerTest, CustomTriggersRunTheSetsOfTheirExactName) {
    const auto subject = manager(set("a1", {"Custom(A)"}) + set("a2", {"Custom(A)"}) +
                                 set("b", {"Custom(B)"}) + set("deploy", {"Custom(Deploy)"}));
    subject->dispatchSetsFor("A");
    EXPECT_EQ(dispatcher->messages(), (std::vector<std::string>{"a1", "a2"}));
    dispatcher->clear();
    test::LogRecorder recorder;
    // The registered name is "Deploy", and letter case counts, so nothing runs. The warning lists
    // A once although two sets use it.
    subject->dispatchSetsFor("deploy");
    EXPECT_TRUE(dispatcher->messages().empty());
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::warning,
                   "Trying to execute Action sets for trigger 'deploy' although the trigger is not "
                   "registered.\nRegistered triggers: A,B,Deploy"}}));
}

TEST_F(ActionSetManagerTest, WithoutSetsEveryCustomTriggerIsUnregistered) {
    const auto subject = manager("");
    test::LogRecorder recorder;
    subject->dispatchSetsFor("Anything");
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_EQ(recorder.entries().front().second,
              "Trying to execute Action sets for trigger 'Anything' although the trigger is not registered.\n"
              "Registered triggers: ");
    // Custom triggers are listened to even when there are no sets, unlike launches, which are
    // watched only when a set waits for one.
    EXPECT_TRUE(customTriggers);
}

TEST_F(ActionSetManagerTest, NotifierTriggersAreLoggedBeforeTheyRunAndErrorsAreReported) {
    const auto subject = manager(set("welcome", {"Custom(welcome)"}));
    test::LogRecorder recorder;
    customTriggers(notifier::CustomTrigger{QStringLiteral("welcome")});
    // The error case adds a warning that ends in the error's own text, and it dispatches nothing:
    // "welcome" below comes from the call before.
    customTriggers(ActionSetManager::CustomTriggerResult(
        failure(notifier::ObservationError{QStringLiteral("Received notification but cannot retrieve it")})));
    EXPECT_EQ(dispatcher->messages(), std::vector<std::string>{"welcome"});
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info,
                   std::string(emoji(LogSubject::actions)) + " Received custom trigger 'welcome'"},
                  {platform::LogLevel::warning,
                   "Received custom trigger but encountered an error. Received notification "
                   "but cannot retrieve it"}}));
}

TEST_F(ActionSetManagerTest, EachFiledTriggerKeepsItsOwnIdentifier) {
    const auto subject =
        manager(set("both", {"Custom(A)", "NextButtonClick"}) + set("previous", {"PreviousButtonClick"}));
    center.post(notifications::willNavigateToNextSlide);
    center.post(notifications::willNavigateToNextSlide);
    subject->dispatchSetsFor("A");
    EXPECT_EQ(dispatcher->messages(), (std::vector<std::string>{"both", "both", "both"}));
    const auto ids = dispatcher->ids();
    // The first two runs come from NextButtonClick and the third from Custom(A). Equal identifiers
    // for the first two and another for the third show that an identifier belongs to a set under
    // one trigger, not to the set alone.
    EXPECT_EQ(ids.at(0), ids.at(1));
    EXPECT_NE(ids.at(0), ids.at(2));
    dispatcher->clear();
    center.post(notifications::willNavigateToPreviousSlide);
    EXPECT_EQ(dispatcher->messages(), std::vector<std::string>{"previous"});
}

TEST_F(ActionSetManagerTest, VariableChangesRunTheSetsOfThatVariable) {
    const auto subject = manager(set("user", {"Update(USER_NAME)"}));
    store.setVariable("USER_NAME", "ada");
    // Writing the value that is already there is no change. Of the four writes only "ada" the
    // first time and "grace" change USER_NAME, which gives two runs.
    store.setVariable("USER_NAME", "ada");
    store.setVariable("OTHER", "x");
    store.setVariable("USER_NAME", "grace");
    EXPECT_EQ(dispatcher->messages(), (std::vector<std::string>{"user", "user"}));
}

TEST_F(ActionSetManagerTest, TerminationSetsOnlyRaiseTheQuitGatesFlagAndLaunchSetsAreLeftToTheLaunchService) {
    const auto subject = manager(set("end", {"Termination"}) + set("start", {"Launch"}));
    // No event has been fired yet, so the flag is raised while the manager is being created.
    EXPECT_EQ(terminationFlags, 1);
    // Termination is no custom trigger name, so asking for it by name must not run the set either.
    subject->dispatchSetsFor("Termination");
    center.post(notifications::willNavigateToNextSlide);
    EXPECT_TRUE(dispatcher->messages().empty());
}

TEST_F(ActionSetManagerTest, ApplicationLaunchesRunTheSetsOfEveryPatternThatMatchesTheWholeIdentifier) {
    const auto subject = manager(set("example", {"AppLaunch(com.example.+)"}) +
                                 set("editor", {"AppLaunch(Editor)"}) + set("any", {"AppLaunch(.*Editor)"}));
    // "com.example.Editor" matches com.example.+ and .*Editor from end to end, while the pattern
    // Editor covers just its last part and does not count. The entry without an identifier and
    // "org.other.Viewer" match nothing.
    launches({std::string("com.example.Editor"), std::nullopt, std::string("org.other.Viewer")});
    EXPECT_EQ(dispatcher->messages(), (std::vector<std::string>{"example", "any"}));
}

TEST_F(ActionSetManagerTest, LaunchesAreWatchedOnlyWhileASetWaitsForOne) {
    const auto withoutLaunchSets = manager(set("next", {"NextButtonClick"}) + set("custom", {"Custom(A)"}));
    EXPECT_FALSE(launches);
    const auto withALaunchSet =
        manager(set("next", {"NextButtonClick"}) + set("editor", {"AppLaunch(Editor)"}));
    ASSERT_TRUE(launches);
    launches({std::string("Editor")});
    EXPECT_EQ(dispatcher->messages(), std::vector<std::string>{"editor"});
}

TEST_F(ActionSetManagerTest, OneTimerRunsPerIntervalTextAndEachTickRunsItsSetsOnce) {
    const auto subject =
        manager(set("ten", {"Every(10)", "Every(10)"}) + set("alsoTen", {"Every(10)"}) +
                set("tenPointZero", {"Every(10.0)"}) + set("start", {"Launch", "Every(60)"}));
    // Timers are told apart by the text of the interval, not by its value: "10" and "10.0" get one
    // each, both of 10 seconds, and "60" gets the third. The Launch trigger beside it adds none.
    ASSERT_EQ(timers.size(), 3U);
    EXPECT_EQ(timers.at(0).first, 10.0);
    EXPECT_EQ(timers.at(1).first, 10.0);
    EXPECT_EQ(timers.at(2).first, 60.0);
    timers.at(0).second();
    // "ten" names Every(10) twice but runs once on the tick, and "alsoTen" shares its timer.
    EXPECT_EQ(dispatcher->messages(), (std::vector<std::string>{"ten", "alsoTen"}));
    const auto firstTick = dispatcher->ids();
    dispatcher->clear();
    timers.at(0).second();
    // Every tick runs new sets.
    EXPECT_NE(dispatcher->ids().at(0), firstTick.at(0));
    dispatcher->clear();
    timers.at(1).second();
    EXPECT_EQ(dispatcher->messages(), std::vector<std::string>{"tenPointZero"});
}

struct IntervalRow {
    std::string text;
    // None: the interval never elapses.
    std::optional<double> seconds;
};

class IntervalSecondsTest : public testing::TestWithParam<IntervalRow> {};

TEST_P(IntervalSecondsTest, TextsThatAreNoPositiveNumberGiveFiveSecondsAndInfiniteOnesNone) {
    const auto seconds = intervalSeconds(GetParam().text);
    // Ends the test if just one side has a value, so both may be read below once seconds is known
    // to hold one.
    ASSERT_EQ(seconds.has_value(), GetParam().seconds.has_value());
    if (seconds) {
        EXPECT_DOUBLE_EQ(*seconds, *GetParam().seconds);
    }
}

// Unreadable text, blanks on either side, zero and negative numbers, including "-inf", fall back
// to 5 seconds. The limits are those of a float: "1e38" comes back rounded to the nearest one,
// while "1e308" lies beyond its range of about 3.4e38 and counts as infinite.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalSecondsTest,
    testing::Values(IntervalRow{"2.5", 2.5}, IntervalRow{"60", 60.0}, IntervalRow{"1e1", 10.0},
                    IntervalRow{"abc", 5.0}, IntervalRow{" 3", 5.0}, IntervalRow{"3 ", 5.0},
                    IntervalRow{"\t3", 5.0}, IntervalRow{"", 5.0}, IntervalRow{"0", 5.0},
                    IntervalRow{"-1", 5.0}, IntervalRow{"-inf", 5.0},
                    IntervalRow{"1e38", static_cast<double>(1e38F)}, IntervalRow{"inf", std::nullopt},
                    IntervalRow{"Infinity", std::nullopt}, IntervalRow{"1e308", std::nullopt},
                    IntervalRow{"nan", std::nullopt}, IntervalRow{"-nan", std::nullopt}),
    [](const testing::TestParamInfo<IntervalRow>& row) {
        // The index keeps each name unique, as GoogleTest requires, whatever caseName() makes of
        // texts that differ only in blanks.
        return testsupport::caseName(row.param.text) + "_" + std::to_string(row.index);
    });

TEST_F(ActionSetManagerTest, AnInfiniteIntervalStartsNoTimerAndIsWarnedOfOnce) {
    test::LogRecorder recorder;
    const auto subject = manager(set("huge", {"Every(1e308)"}) + set("alsoHuge", {"Every(1e308)"}) +
                                 set("nan", {"Every(nan)"}) + set("zero", {"Every(0)"}));
    // Of the four sets only "zero" gets a timer, with the fallback of 5 seconds for an interval
    // that is not positive.
    ASSERT_EQ(timers.size(), 1U);
    EXPECT_EQ(timers.at(0).first, 5.0);
    timers.at(0).second();
    EXPECT_EQ(dispatcher->messages(), std::vector<std::string>{"zero"});
    // Two sets share Every(1e308), yet it is warned of once: the warning belongs to the trigger
    // text, not to the set.
    EXPECT_EQ(
        recorder.entries(),
        (std::vector<test::LogRecorder::Entry>{
            {platform::LogLevel::warning, "The interval of the trigger 'Every(1e308)' is no finite number "
                                          "of seconds: its action sets never run on it."},
            {platform::LogLevel::warning, "The interval of the trigger 'Every(nan)' is no finite number "
                                          "of seconds: its action sets never run on it."}}));
}

TEST(TimerIntervalTest, SecondsBecomeMillisecondsATimerCanKeep) {
    // The result must lie between 1 and 2147483647, the largest signed 32-bit value. 0.0001
    // seconds is 0.1 milliseconds and is raised to 1, and 2147483.647 seconds fits exactly.
    // 4294968 seconds is 4294968000 milliseconds, 704 above 2 to the power of 32, so cutting it to
    // 32 bits would give a tiny interval instead of the cap.
    const std::vector<std::pair<double, int>> rows{{2.5, 2500},
                                                   {5.0, 5000},
                                                   {0.0001, 1},
                                                   {2147483.647, 2147483647},
                                                   {2147484.0, 2147483647},
                                                   {4294968.0, 2147483647},
                                                   {1e30, 2147483647}};
    for (const auto& [seconds, milliseconds] : rows) {
        EXPECT_EQ(timerInterval(seconds), milliseconds) << seconds;
    }
}

TEST_F(ActionSetManagerTest, TheLaunchServiceRunsEachLaunchSetOnceInConfigurationOrder) {
    // Called for its effect on the fixture, not for its result: the service reads the sets through
    // a Config over current.
    load(set("first", {"Launch", "Launch"}) + set("other", {"Custom(X)"}) +
         set("second", {"Every(5)", "Launch"}));
    ActionSetsAppDelegateService service(
        Config<std::vector<config::TriggeredActionSetItem>>(
            [](const config::Configuration& configuration) { return configuration.actionSets; }, current),
        [this] { return dispatcher; });
    service.applicationDidFinishLaunching(AppNotification{"applicationDidFinishLaunching"});
    // "first" lists Launch twice but runs once, "second" is found although Launch is not its first
    // trigger, and "other" has no Launch and is left out.
    EXPECT_EQ(dispatcher->messages(), (std::vector<std::string>{"first", "second"}));
}

} // namespace
} // namespace vestril::app
