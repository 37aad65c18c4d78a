/*
 * Exercises how action sets run, in a chain, in parallel and under conditions, and how configured
 * items become action objects. Scripted actions append their names to a journal shared with the
 * fixture and report a fixed outcome, either inside execute() or when the test releases them,
 * which lets a test hold a set open. Completions arrive through promises awaited with a time
 * limit, so a missing one fails the test instead of hanging it. The tests with configured sets
 * load them from XML and judge the result by the variable store, the recorded log entries and the
 * completion.
 */
#include "Application/Actions/APIRequestAction.h"
#include "Application/Actions/ActionDispatcher.h"
#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/AlertAction.h"
#include "Application/Actions/ExecutionActions.h"
#include "Application/Actions/NotificationAction.h"
#include "Application/Actions/SimpleActions.h"
#include "Application/Actions/TerminationActions.h"
#include "Application/Actions/WindowActions.h"
#include "Application/Logging/LogSubject.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <typeindex>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using test::ActionsFixture;

// Notes its start in the shared journal and reports the outcome it was given, at once or when
// released.
class ScriptedAction : public Dispatchable {
public:
    ScriptedAction(std::string name, bool outcome, std::shared_ptr<std::vector<std::string>> journal,
                   std::shared_ptr<std::mutex> mutex, bool reportsLater = false)
        : m_name(std::move(name)), m_outcome(outcome), m_journal(std::move(journal)),
          m_mutex(std::move(mutex)), m_reportsLater(reportsLater) {}

    void execute() override {
        {
            // The inner scope gives the mutex up before report(). If a completion started the next
            // action within the same call, that action would otherwise lock the mutex a second
            // time on one thread, which std::mutex does not allow.
            std::lock_guard lock(*m_mutex);
            m_journal->push_back(m_name);
        }
        if (!m_reportsLater) {
            report(m_outcome);
        }
    }
    // Meant for actions built with reportsLater. Without that flag execute() has already reported,
    // and this would be a second report.
    void release() { report(m_outcome); }

private:
    std::string m_name;
    bool m_outcome;
    // Shared ownership keeps the journal and its mutex alive for as long as an action refers to
    // them, even if the fixture is gone by then.
    std::shared_ptr<std::vector<std::string>> m_journal;
    std::shared_ptr<std::mutex> m_mutex;
    bool m_reportsLater;
};

class ActionDispatcherTest : public testing::Test, protected ActionsFixture {
protected:
    // All actions built here write to the same journal, so its entries give the order of starts
    // across a whole set.
    std::shared_ptr<ScriptedAction> action(const std::string& name, bool outcome, bool reportsLater = false) {
        return std::make_shared<ScriptedAction>(name, outcome, journal, journalMutex, reportsLater);
    }
    // Returns a copy taken under the lock, so a test can compare it while actions on other threads
    // may still be writing.
    std::vector<std::string> started() const {
        std::lock_guard lock(*journalMutex);
        return *journal;
    }
    // Dispatches and waits for the completion; false when it did not come.
    bool runToCompletion(Dispatchables actions, config::ActionSetExecutionType type,
                         bool continueAfterFailure, std::atomic<int>& completions) {
        std::promise<void> done;
        dispatcher->dispatch(std::move(actions), type, "set", continueAfterFailure, [&] {
            // Only the first completion fulfils the promise, since a second set_value() would
            // throw. Further ones still raise the counter, which is how a caller notices a set
            // that completes twice.
            if (++completions == 1) {
                done.set_value();
            }
        });
        // Five seconds is an upper limit: the wait ends as soon as the promise is fulfilled.
        return done.get_future().wait_for(5s) == std::future_status::ready;
    }

    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> journalMutex = std::make_shared<std::mutex>();
    // Declared after the journal and its mutex, so it is destroyed before them. The factory's
    // function captures the fixture and must not be called once the fixture is gone.
    std::shared_ptr<ActionDispatcher> dispatcher =
        ActionDispatcher::create(ActionFactory([this] { return shared(); }));
};

TEST_F(ActionDispatcherTest, AChainStopsAtAFailureUnlessItContinuesAfterFailures) {
    for (const bool continueAfterFailure : {false, true}) {
        // Both rounds use the same fixture. Without this the second round would also see the
        // "first" and "second" of the round before.
        journal->clear();
        std::atomic<int> completions{0};
        ASSERT_TRUE(runToCompletion({action("first", true), action("second", false), action("third", true)},
                                    config::ActionSetExecutionType::chained, continueAfterFailure,
                                    completions));
        // The completion has already come. The pause gives a wrongly started third action, or a
        // second completion, time to show up before the checks.
        std::this_thread::sleep_for(50ms);
        const std::vector<std::string> expected = continueAfterFailure
                                                      ? std::vector<std::string>{"first", "second", "third"}
                                                      : std::vector<std::string>{"first", "second"};
        EXPECT_EQ(started(), expected) << continueAfterFailure;
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(ActionDispatcherTest, AChainWhoseLastActionFailsStillCompletes) {
    std::atomic<int> completions{0};
    // The failure sits in the last place, where no action is left to skip. The completion carries
    // no outcome, so it tells that the chain has ended, not that it succeeded.
    ASSERT_TRUE(runToCompletion({action("first", true), action("last", false)},
                                config::ActionSetExecutionType::chained, false, completions));
    EXPECT_EQ(started(), (std::vector<std::string>{"first", "last"}));
}

TEST_F(ActionDispatcherTest, AChainedActionStartsOnlyAfterThePreviousReported) {
    // Built with reportsLater, so it notes its name and then stays silent until release().
    auto slow = action("slow", true, true);
    std::atomic<int> completions{0};
    std::promise<void> done;
    dispatcher->dispatch({slow, action("next", true)}, config::ActionSetExecutionType::chained, "set", false,
                         [&] { ++completions, done.set_value(); });
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(started(), (std::vector<std::string>{"slow"}));
    // The count is looked up by the identifier given to dispatch(). It is 1 while "slow" is held
    // and "next" waits, and 0 once the completion has come.
    EXPECT_EQ(dispatcher->pendingChainedActions("set"), 1U);
    slow->release();
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(started(), (std::vector<std::string>{"slow", "next"}));
    EXPECT_EQ(dispatcher->pendingChainedActions("set"), 0U);
}

TEST_F(ActionDispatcherTest, AParallelSetCompletesOnceAfterItsSlowestActionAndLogsItsCountFirst) {
    test::LogRecorder recorder;
    // The held action also reports a failure, and continueAfterFailure is false, yet the parallel
    // set must still complete.
    auto slow = action("slow", false, true);
    std::atomic<int> completions{0};
    std::promise<void> done;
    dispatcher->dispatch({slow, action("quick", true)}, config::ActionSetExecutionType::parallel, "set",
                         false, [&] { ++completions, done.set_value(); });
    // Kept in a variable because it is waited on twice, and get_future() may be called just once
    // for each promise.
    auto future = done.get_future();
    // A timeout is the wanted result: "quick" has nothing left to wait for, but one report out of
    // two must not complete the set.
    EXPECT_EQ(future.wait_for(150ms), std::future_status::timeout);
    // No action waits for another's report here, but the starts are still expected in list order.
    EXPECT_EQ(started(), (std::vector<std::string>{"slow", "quick"}));
    bool logged = false;
    // Read while "slow" is still held, so the message must be logged before the set completes. The
    // loop looks for one match and tolerates other entries around it.
    for (const auto& [level, message] : recorder.entries()) {
        logged = logged || (level == platform::LogLevel::debug && message == "2 action(s) executed!");
    }
    EXPECT_TRUE(logged);
    slow->release();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    // Leaves time for a surplus completion, which would raise the counter to 2.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(completions, 1);
}

TEST_F(ActionDispatcherTest, EmptySetsCompleteAtOnce) {
    for (const auto type :
         {config::ActionSetExecutionType::chained, config::ActionSetExecutionType::parallel}) {
        test::LogRecorder recorder;
        std::atomic<int> completions{0};
        // With no action to report anything, the completion has to come from the dispatcher
        // itself.
        ASSERT_TRUE(runToCompletion({}, type, false, completions));
        if (type == config::ActionSetExecutionType::parallel) {
            const auto entries = recorder.entries();
            ASSERT_FALSE(entries.empty());
            // The count is logged for an empty parallel set too, as the first entry. For the
            // chained set the test asks for nothing but the completion.
            EXPECT_EQ(entries.front().second, "0 action(s) executed!");
        }
    }
}

TEST_F(ActionDispatcherTest, ASetWhoseConditionDoesNotHoldRunsNothingAndNeverCompletes) {
    // The action would set RAN, so its absence from the store shows that the action did not run.
    const std::string log =
        "<key>Type</key><string>UpdateVariable</string><key>Variable</key><string>RAN</string>"
        "<key>NewValue</key><string>yes</string>";
    struct Row {
        std::string condition;
        bool logsError;
    };
    // A condition that is simply false stays silent, while one that names a variable set nowhere
    // in this test logs a single error. Both leave the set unstarted.
    for (const Row& row : {Row{test::falseCondition, false}, Row{"MISSING == 'x'", true}}) {
        const auto sets = load(test::actionSetXml(
            "Parallel", {"Launch"}, {log}, "<key>Condition</key><string>" + row.condition + "</string>"));
        test::LogRecorder recorder;
        std::atomic<int> completions{0};
        dispatcher->dispatch(ActionSet(sets.at(0)), [&] { ++completions; });
        // A completion that must not come cannot be awaited, so the test waits for a fixed time
        // and then expects the counter to be 0 still.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(completions, 0) << row.condition;
        EXPECT_EQ(store.variables().count("RAN"), 0U) << row.condition;
        const auto entries = recorder.entries();
        ASSERT_EQ(entries.size(), row.logsError ? 1U : 0U) << row.condition;
        if (row.logsError) {
            EXPECT_EQ(entries.front().first, platform::LogLevel::error);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix: the emoji of the subject and a space.
            EXPECT_EQ(entries.front().second.rfind(std::string(emoji(LogSubject::actions)) + " ", 0), 0U);
        }
    }
}

TEST_F(ActionDispatcherTest, ASetWhoseConditionHoldsRunsItsActionsAndTheTerminationRunnerAlwaysCompletes) {
    const auto sets = load(test::actionSetXml(
        "Chained", {"Termination"},
        {"<key>Type</key><string>UpdateVariable</string><key>Variable</key><string>RAN</string>"
         "<key>NewValue</key><string>yes</string>"},
        "<key>Condition</key><string>FLAG == 'off'</string>"));
    std::promise<bool> done;
    // Unlike dispatch(), run() hands its callback a bool, which is expected to be true for this
    // set, whose condition holds.
    dispatcher->run(ActionSet(sets.at(0)), [&](bool success) { done.set_value(success); });
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(future.get());
    EXPECT_EQ(store.variables().at("RAN"), "yes");
}

TEST_F(ActionDispatcherTest, AnActionWhoseConditionDoesNotHoldReportsFalseAndStopsTheChain) {
    // The condition belongs to the first action, not to the set. The set therefore starts and
    // completes, but the action that may not run counts as a failure, so the UpdateVariable behind
    // it is not reached and RAN stays unset.
    const auto sets = load(test::actionSetXml(
        "Chained", {"Launch"},
        {"<key>Type</key><string>Log</string><key>Message</key><string>m</string>"
         "<key>Condition</key><string>FLAG == 'on'</string>",
         "<key>Type</key><string>UpdateVariable</string><key>Variable</key><string>RAN</string>"
         "<key>NewValue</key><string>yes</string>"}));
    std::promise<void> done;
    dispatcher->dispatch(ActionSet(sets.at(0)), [&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(store.variables().count("RAN"), 0U);
}

TEST_F(ActionDispatcherTest, ActionConditionsAreCheckedWhenTheActionRuns) {
    struct Row {
        std::string condition;
        bool executes;
        bool logsError;
    };
    // Stored as the text "2", yet the condition STEP == 2, written without quotes, must hold.
    store.setVariable("STEP", "2");
    // An empty condition lets the action run. An unknown variable prevents it just as a false
    // comparison does, but also logs an error.
    for (const Row& row : {Row{"", true, false}, Row{"STEP == 2", true, false},
                           Row{"STEP == 3", false, false}, Row{"UNKNOWN == 3", false, true}}) {
        const auto item = actionItem(
            "<key>Type</key><string>Log</string><key>Message</key><string>m</string>", row.condition);
        // Starts before the action is built, so entries logged while building it would count as
        // well as those from canExecute().
        test::LogRecorder recorder;
        const auto action = ActionFactory([this] { return shared(); }).dispatchable(item);
        ASSERT_TRUE(std::dynamic_pointer_cast<ActionBase>(action));
        EXPECT_EQ(std::dynamic_pointer_cast<ActionBase>(action)->canExecute(), row.executes) << row.condition;
        const auto entries = recorder.entries();
        ASSERT_EQ(entries.size(), row.logsError ? 1U : 0U) << row.condition;
        if (row.logsError) {
            EXPECT_EQ(entries.front().first, platform::LogLevel::error);
        }
    }
}

// One configured type name, the further keys its item is given and the class the factory must
// build for it.
struct FactoryRow {
    std::string type;
    std::string keys;
    // A std::type_info cannot be copied into a row, but this wrapper around it can, and it
    // compares by type.
    std::type_index expected;
};

class ActionFactoryTest : public testing::TestWithParam<FactoryRow>, protected ActionsFixture {};

TEST_P(ActionFactoryTest, EachTypeBuildsItsActionAnewAtEveryRead) {
    const auto& row = GetParam();
    const auto item = actionItem("<key>Type</key><string>" + row.type + "</string>" + row.keys);
    const ActionFactory factory([this] { return shared(); });
    const auto first = factory.dispatchable(item);
    const auto second = factory.dispatchable(item);
    ASSERT_TRUE(first && second);
    // Taken from the object and not from the pointer, so this is the exact class built. A class
    // derived from the expected one would fail.
    EXPECT_EQ(std::type_index(typeid(*first)), row.expected);
    EXPECT_NE(first, second);
    // Two different pointers could still share state behind them. A block set on the first action
    // must therefore not appear on the second.
    first->setSuccessCompletionBlock([](bool) {});
    EXPECT_FALSE(second->successCompletionBlock());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionFactoryTest,
    testing::Values(
        FactoryRow{"Log", "<key>Message</key><string>m</string>", typeid(Actions::Log)},
        FactoryRow{"SaveInputs", "", typeid(Actions::SaveInputs)},
        FactoryRow{"SendRequest", "<key>Request</key><dict><key>Endpoint</key><string>https://example.com</string></dict>", typeid(Actions::APIRequest)},
        FactoryRow{"DisplayAlert", "<key>Title</key><string>t</string><key>Message</key><string>m</string><key>Style</key><string>Warning</string>", typeid(Actions::DisplayAlert)},
        FactoryRow{"ExecuteCommand", "<key>Command</key><string>echo</string>", typeid(Actions::ExecuteCommand)},
        FactoryRow{"ExecuteScript", "<key>ScriptPath</key><string>/s</string>", typeid(Actions::ExecuteScript)},
        FactoryRow{"ExecuteJamfPolicy", "<key>Name</key><string>p</string>", typeid(Actions::ExecuteJamfPolicy)},
        FactoryRow{"RestartComputer", "", typeid(Actions::RestartComputer)},
        FactoryRow{"ShutdownComputer", "", typeid(Actions::ShutdownComputer)},
        FactoryRow{"AsleepComputer", "", typeid(Actions::AsleepComputer)},
        FactoryRow{"LogoutUser", "", typeid(Actions::LogoutComputer)},
        FactoryRow{"PlaySound", "<key>SoundNameOrFilePath</key><string>Hero</string>", typeid(Actions::PlaySound)},
        FactoryRow{"TerminateApp", "", typeid(Actions::TerminateApp)},
        FactoryRow{"CopyToClipboard", "<key>Text</key><string>t</string>", typeid(Actions::CopyToClipboard)},
        FactoryRow{"OpenWindow", "<key>Slide</key><dict><key>Containers</key><array/></dict><key>Size</key><dict><key>Width</key><real>100</real><key>Height</key><real>80</real></dict>", typeid(Actions::OpenWindow)},
        FactoryRow{"CloseOpenedWindow", "", typeid(Actions::CloseOpenedWindow)},
        FactoryRow{"NavigateToSlide", "<key>Offset</key><integer>1</integer>", typeid(Actions::NavigateToSlide)},
        FactoryRow{"DisplayNotification", "<key>Title</key><string>t</string>", typeid(Actions::DisplayNotification)},
        FactoryRow{"UpdateVariable", "<key>Variable</key><string>V</string><key>NewValue</key><string>n</string>", typeid(Actions::UpdateVariable)}),
    [](const testing::TestParamInfo<FactoryRow>& row) { return testsupport::caseName(row.param.type); });
// clang-format on

TEST_F(ActionDispatcherTest, TheTerminationEventOfEachKindIsFixedAtBuildTime) {
    struct Row {
        std::string type;
        TerminationEvent event;
    };
    for (const Row& row :
         {Row{"RestartComputer", TerminationEvent::restart},
          Row{"ShutdownComputer", TerminationEvent::shutdown}, Row{"AsleepComputer", TerminationEvent::sleep},
          Row{"LogoutUser", TerminationEvent::logout}}) {
        const auto action = ActionFactory([this] {
                                return shared();
                            }).dispatchable(actionItem("<key>Type</key><string>" + row.type + "</string>"));
        // Stays empty if none of the four casts succeeds, and an empty optional equals no event.
        // An action of the wrong class therefore fails the comparison below instead of passing
        // unnoticed.
        std::optional<TerminationEvent> event;
        if (auto restart = std::dynamic_pointer_cast<Actions::RestartComputer>(action))
            event = restart->terminationEventType();
        if (auto shutdown = std::dynamic_pointer_cast<Actions::ShutdownComputer>(action))
            event = shutdown->terminationEventType();
        if (auto sleep = std::dynamic_pointer_cast<Actions::AsleepComputer>(action))
            event = sleep->terminationEventType();
        if (auto logout = std::dynamic_pointer_cast<Actions::LogoutComputer>(action))
            event = logout->terminationEventType();
        EXPECT_EQ(event, row.event) << row.type;
    }
}

} // namespace
} // namespace vestril::app
