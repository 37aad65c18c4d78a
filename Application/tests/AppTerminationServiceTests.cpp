/*
 * Drives AppTerminationService through terminateApplication() with a fake runner and checks which
 * action sets run, how many are counted as completed and when the terminate callback arrives. A
 * Harness wires the service to a configuration, a runner and two counters, and the tests wait on
 * those counters because the terminate comes after the call has returned. Conditions are evaluated
 * against the shared ContentManager, so a test that depends on STEP sets it before asking for the
 * quit. The configuration and the runner are made first and handed to the Harness, which keeps a
 * reference to the configuration.
 */
#include "Application/Logging/LogSubject.h"
#include "Application/Termination/AppTerminationService.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;

// Records the sets it is asked to run; each completes when the test says so (or at once).
class RecordingRunner : public ActionSetRunner {
public:
    explicit RecordingRunner(bool completeAtOnce) : m_completeAtOnce(completeAtOnce) {}

    // The id is recorded before the completion is called or stored, so runs() counts sets that
    // were started, not sets that have finished. With completeAtOnce the completion is called
    // inside run(), so the caller gets its answer before run() returns.
    void run(const ActionSet& set, Completion completion) override {
        std::lock_guard lock(m_mutex);
        m_ids.push_back(set.id);
        if (m_completeAtOnce) {
            completion(true);
        } else {
            m_pending.push_back(std::move(completion));
        }
    }
    std::size_t runs() const {
        std::lock_guard lock(m_mutex);
        return m_ids.size();
    }
    // Gives a copy, so the test can index the ids without holding the lock.
    std::vector<std::string> ids() const {
        std::lock_guard lock(m_mutex);
        return m_ids;
    }
    // Ends the waiting sets with false, the failure result, which lets a test show that a failed
    // set still counts as completed. The list is swapped out under the lock and called after it is
    // released, so a completion may use this runner again. A second call finds an empty list and
    // does nothing.
    void completeAll() {
        std::vector<Completion> pending;
        {
            std::lock_guard lock(m_mutex);
            pending.swap(m_pending);
        }
        for (auto& completion : pending) {
            completion(false);
        }
    }

private:
    bool m_completeAtOnce;
    // Mutable so that the const readers can lock it too while run() may be recording on another
    // thread.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_ids;
    // Stays empty when the runner completes at once.
    std::vector<Completion> m_pending;
};

// Three sets: one on termination and launch, one on launch only, one on termination whose
// condition reads STEP.
std::string actionSets(const std::string& condition) {
    // Shared by all three sets, so they differ only in type, triggers and condition.
    const std::string logAction = "<key>Actions</key><array><dict><key>Type</key><string>Log</"
                                  "string><key>Message</key><string>m</string>"
                                  "</dict></array>";
    // A quit concerns the first and third sets: two runs when the condition holds, one when it
    // does not. The second set must never run here, so a count of 3 would mean that triggers are
    // ignored. The condition is pasted into the XML unescaped, so it may hold quotes but no '<' or
    // '&'.
    return "<key>ActionSets</key><array>"
           "<dict><key>Type</key><string>Parallel</string><key>Triggers</key><array><string>Launch</string>"
           "<string>Termination</string></array>" +
           logAction +
           "</dict>"
           "<dict><key>Type</key><string>Parallel</string><key>Triggers</key><array><string>Launch</string></"
           "array>" +
           logAction +
           "</dict>"
           "<dict><key>Type</key><string>Chained</string><key>Condition</key><string>" +
           condition + "</string><key>Triggers</key><array><string>Termination</string></array>" + logAction +
           "</dict></array>";
}

// The callbacks capture this, so a Harness has to stay where it was built; its atomic members
// already rule out copying and moving.
struct Harness {
    Harness(std::shared_ptr<ActionSetRunner> runner, const CurrentConfiguration& configuration) {
        // The configuration is captured by reference and must outlive the Harness, while the
        // runner is captured as a shared pointer and may be null. The runner is handed over
        // through a function, so the service asks for it instead of holding it from the start.
        AppTerminationService::Dependencies dependencies{
            Config<std::vector<config::TriggeredActionSetItem>>(
                [](const config::Configuration& root) { return root.actionSets; }, configuration),
            [runner] { return runner; }, [this] { ++completedSets; },
            [this] {
                // The check sits in the callback because only there is the calling thread known.
                EXPECT_TRUE(platform::MainQueue::isMainThread());
                ++terminations;
            },
            [&configuration](const config::ParsedCondition& condition) {
                return evaluateCondition(condition, ContentManager::shared(), configuration);
            }};
        // Built in the body, after the counters have been initialised, so a callback never meets
        // an uninitialised one.
        service = std::make_unique<AppTerminationService>(std::move(dependencies));
    }
    std::unique_ptr<AppTerminationService> service;
    std::atomic<int> completedSets{0};
    std::atomic<int> terminations{0};
};

class AppTerminationServiceTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }
};

TEST_F(AppTerminationServiceTest, RunsTheTerminationSetsThenTerminatesOnceAllCompleted) {
    const test::FileConfiguration configuration(
        test::configurationFile("Simple", actionSets("STEP == 'last'")));
    // Makes the third set's condition true, which gives the two runs awaited below.
    ContentManager::shared().setVariable("STEP", "last");
    auto runner = std::make_shared<RecordingRunner>(false);
    Harness harness(runner, configuration);

    harness.service->terminateApplication();
    ASSERT_TRUE(platform::test::waitUntil([&] { return runner->runs() == 2; }));
    // Still waiting for the sets.
    platform::test::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(harness.terminations, 0);

    // Both sets report false, and the terminate still follows with both counted.
    runner->completeAll();
    ASSERT_TRUE(platform::test::waitUntil([&] { return harness.terminations == 1; }));
    EXPECT_EQ(harness.completedSets, 2);
    const auto ids = runner->ids();
    // The sets in the file carry no id of their own, so this checks that two different sets ran
    // and not one twice. Their order is left open.
    EXPECT_NE(ids[0], ids[1]);
    // Another full wait, this time to catch a second terminate.
    platform::test::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(harness.terminations, 1);
}

TEST_F(AppTerminationServiceTest, SkipsASetWhoseConditionIsFalseOrFailsWithoutHoldingBackTheTerminate) {
    // With STEP set to 'last', the first condition is plainly false and must stay silent. The
    // second reads a variable these tests never set, which has to be logged as an error. The
    // outcome is the same for both: only the unconditional set runs.
    for (const auto& [condition, expectedError] :
         std::vector<std::pair<std::string, bool>>{{"STEP == 'other'", false}, {"MISSING == 'x'", true}}) {
        SCOPED_TRACE(condition);
        const test::FileConfiguration configuration(test::configurationFile("Simple", actionSets(condition)));
        ContentManager::shared().setVariable("STEP", "last");
        auto runner = std::make_shared<RecordingRunner>(true);
        Harness harness(runner, configuration);
        // Made after the Harness, so messages from loading the configuration are not among those
        // counted.
        test::LogRecorder recorder;

        harness.service->terminateApplication();
        ASSERT_TRUE(platform::test::waitUntil([&] { return harness.terminations == 1; }));
        EXPECT_EQ(runner->runs(), 1u);
        // The skipped set does not reach the completed callback, yet the terminate does not wait
        // for it either.
        EXPECT_EQ(harness.completedSets, 1);
        const auto messages = test::messagesOf(recorder);
        if (expectedError) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].starts_with(std::string(emoji(LogSubject::actions)) + " "))
                << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(AppTerminationServiceTest, WithoutTerminationSetsOrWithoutARunnerTerminatesOnTheNextTurn) {
    // The runner is null in both rounds. The first has no action sets at all, the second has two
    // that would run if there were a runner.
    for (const bool withSets : {false, true}) {
        SCOPED_TRACE(withSets);
        const test::FileConfiguration configuration(
            test::configurationFile("Simple", withSets ? actionSets("STEP == 'last'") : ""));
        Harness harness(nullptr, configuration);
        harness.service->terminateApplication();
        // Read straight after the call: the terminate must not happen inside
        // terminateApplication(), even with nothing to wait for.
        EXPECT_EQ(harness.terminations, 0);
        ASSERT_TRUE(platform::test::waitUntil([&] { return harness.terminations == 1; }));
        EXPECT_EQ(harness.completedSets, 0);
    }
}

TEST_F(AppTerminationServiceTest, WithoutALoadedConfigurationTerminatesWithoutReadingIt) {
    // A quit asked for while the fatal configuration alert shows.
    const CurrentConfiguration configuration;
    // A working runner is supplied, so zero runs can only come from the configuration that was
    // never loaded.
    auto runner = std::make_shared<RecordingRunner>(true);
    Harness harness(runner, configuration);
    harness.service->terminateApplication();
    ASSERT_TRUE(platform::test::waitUntil([&] { return harness.terminations == 1; }));
    EXPECT_EQ(runner->runs(), 0u);
}

// Two sets completing twice make four calls, of which two may count. If each call counted, the
// first set alone would reach 2 and the application would leave before the second had finished.
TEST_F(AppTerminationServiceTest, ARunnerThatCompletesTwiceLeavesOnlyOnce) {
    class TwiceRunner : public ActionSetRunner {
    public:
        void run(const ActionSet&, Completion completion) override {
            completion(true);
            completion(true);
        }
    };
    const test::FileConfiguration configuration(
        test::configurationFile("Simple", actionSets("STEP == 'last'")));
    ContentManager::shared().setVariable("STEP", "last");
    Harness harness(std::make_shared<TwiceRunner>(), configuration);
    harness.service->terminateApplication();
    ASSERT_TRUE(platform::test::waitUntil([&] { return harness.terminations == 1; }));
    EXPECT_EQ(harness.completedSets, 2);
}

} // namespace
} // namespace vestril::app
