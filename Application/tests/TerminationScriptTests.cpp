/*
 * Checks the launch of a script when the application ends: which script is chosen, when it is
 * refused or skipped, what is logged, and whether termination goes on now or waits. The launcher
 * gets a runner, a check for root scripts and a pause. Most tests use a fake runner that answers
 * from another thread; two use the real client to cover a script that runs and a helper that
 * cannot be reached. The reply and the callback belong together: terminateNow comes without a
 * callback, terminateLater promises exactly one.
 */
#include "Application/Termination/TerminationScript.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "HelperClient/CommandLineClient.h"
#include "HelperClient/HelperRemote.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using platform::LogLevel;

// Answers every script with the output or the error the test gives, from another thread. The
// launcher logs a script's output inside the completion: a test that does not wait for its
// scripts waits for the answers before it ends, so that no line reaches a later test's recorder.
class FakeRunner : public ScriptRunner, public std::enable_shared_from_this<FakeRunner> {
public:
    explicit FakeRunner(commandline::HelperResult answer) : m_answer(std::move(answer)) {}
    void executeScript(const std::string& path, bool asRoot,
                       commandline::HelperCompletion completion) override {
        {
            // The lock covers only the recording and is released before the thread starts. As the
            // call is recorded first, a test that has seen the answer also finds the call.
            std::lock_guard lock(m_mutex);
            m_calls.emplace_back(path, asRoot);
        }
        // The thread is detached, so it holds a shared pointer to the runner, which may otherwise
        // be gone before the answer. This requires the runner to be owned by a shared_ptr, as
        // make_shared ensures in the tests.
        std::thread([self = shared_from_this(), completion = std::move(completion)] {
            // Runs without the lock, so that the completion may take its time or call the runner
            // again. The count goes up only after it has returned, which is what makes waiting for
            // the count cover the logging done inside.
            completion(self->m_answer);
            std::lock_guard lock(self->m_mutex);
            ++self->m_answered;
        }).detach();
    }
    std::vector<std::pair<std::string, bool>> recordedCalls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Whether that many completions have returned in time.
    bool waitForAnswers(std::size_t count) {
        // The count is the exact total since the runner was created, not a minimum: asking for 1
        // after two answers would wait until the time runs out.
        return platform::test::waitUntil([&] {
            std::lock_guard lock(m_mutex);
            return m_answered == count;
        });
    }

private:
    // Guards the calls and the count, which the test and the answering threads share. The answer
    // is const and is read without it.
    std::mutex m_mutex;
    std::vector<std::pair<std::string, bool>> m_calls;
    std::size_t m_answered = 0;
    const commandline::HelperResult m_answer;
};

// The real client: as the user through the shell-command runner, as root through a helper socket
// that nothing listens on.
class ClientRunner : public ScriptRunner {
public:
    explicit ClientRunner(const std::filesystem::path& socket)
        : m_remote(commandline::HelperRemote::Settings{socket, nullptr,
                                                       [](const commandline::ClientLogEntry&) {}}) {}
    void executeScript(const std::string& path, bool asRoot,
                       commandline::HelperCompletion completion) override {
        // The client is a temporary and is gone when this call returns, while the completion may
        // come later. The remote is a member, so it lasts as long as the runner.
        commandline::CommandLineClient(m_remote).executeScript(path, {}, asRoot, std::move(completion));
    }

private:
    commandline::HelperRemote m_remote;
};

class TerminationScriptTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // The default mode 0744 lets the owner read, write and execute the file and lets others only
    // read it.
    std::filesystem::path script(const std::string& name, const std::string& body, mode_t mode = 0744) {
        const auto path = folder.path() / name;
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // script is complete before its mode is set and it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), mode);
        return path;
    }

    platform::test::TemporaryFolder folder;
};

// A check returns the reason for a refusal, so an empty result means that the script may run.
RootScriptCheck allowEverything() {
    return [](const std::filesystem::path&) { return std::nullopt; };
}

TEST_F(TerminationScriptTest, APathThatRunsNothingTerminatesAtOnce) {
    struct Row {
        const char* description;
        std::optional<std::string> path;
        std::vector<test::LogRecorder::Entry> logged;
    };
    const std::string missing = (folder.path() / "missing.sh").string();
    const std::vector<Row> rows{
        {"no path configured: silent", std::nullopt, {}},
        {"empty path", std::string(), {{LogLevel::warning, "Empty termination script path"}}},
        {"no file there", missing, {{LogLevel::warning, "No termination script at path '" + missing + "'"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        auto runner = std::make_shared<FakeRunner>(std::string("out"));
        const TerminationScriptLauncher launcher(runner, allowEverything(), 0ms);
        test::LogRecorder recorder;
        TerminationScriptSettings settings;
        // The launch below reports an incomplete installation, so this is the path that must be
        // looked at.
        settings.incompleteInstallationScriptPath = row.path;
        // A decoy: if the launcher chose it by mistake, the log entries would no longer match the
        // row.
        settings.completeInstallationScriptPath = "/never/used.sh";
        // Waiting is requested, yet the reply must be terminateNow: with no script started,
        // nothing would ever end the wait.
        settings.waitForTerminationScriptExecution = true;
        bool called = false;
        EXPECT_EQ(launcher.launch(settings, false, [&] { called = true; }), TerminateReply::terminateNow);
        EXPECT_EQ(recorder.entries(), row.logged);
        EXPECT_TRUE(runner->recordedCalls().empty());
        EXPECT_FALSE(called);
    }
}

TEST_F(TerminationScriptTest, TheInstallationStateChoosesTheScript) {
    const auto complete = script("complete.sh", "echo done");
    const auto incomplete = script("incomplete.sh", "echo not yet");
    for (const bool installationComplete : {true, false}) {
        auto runner = std::make_shared<FakeRunner>(std::string("out"));
        const TerminationScriptLauncher launcher(runner, allowEverything(), 0ms);
        // In order: the script for a complete installation, the one for an incomplete one, whether
        // to wait, and whether to run as root.
        TerminationScriptSettings settings{complete.string(), incomplete.string(), false, false};
        EXPECT_EQ(launcher.launch(settings, installationComplete, [] {}), TerminateReply::terminateNow);
        // The script is not waited for by the launcher, so the test does it, before the next round
        // or the next test begins.
        ASSERT_TRUE(runner->waitForAnswers(1));
        ASSERT_EQ(runner->recordedCalls().size(), 1u);
        EXPECT_EQ(runner->recordedCalls()[0].first, (installationComplete ? complete : incomplete).string());
    }
}

TEST_F(TerminationScriptTest, AWaitedScriptRunsItsOutputIsLoggedAndTheTerminationFollows) {
    const auto path = script("complete.sh", "echo first line; echo second line").string();
    // The script runs as the user, so the socket path is not used and need not exist.
    const TerminationScriptLauncher launcher(std::make_shared<ClientRunner>(folder.path() / "none.sock"),
                                             allowEverything(), 0ms);
    test::LogRecorder recorder;
    TerminationScriptSettings settings{path, std::nullopt, true, false};
    int canTerminate = 0;
    EXPECT_EQ(launcher.launch(settings, true, [&] { ++canTerminate; }), TerminateReply::terminateLater);
    ASSERT_TRUE(platform::test::waitUntil([&] { return canTerminate == 1; }));
    // The output is logged as it is, including the line break that the last echo writes.
    const std::vector<test::LogRecorder::Entry> expected{
        {LogLevel::info, "Launching script at '" + path + "'"},
        {LogLevel::info, "Waiting for script to complete..."},
        {LogLevel::info,
         "Executed script at '" + path + "' with following output:\nfirst line\nsecond line\n"},
    };
    auto entries = recorder.entries();
    // The script may end before the waiting line is written.
    std::sort(entries.begin() + 1, entries.end());
    auto sortedExpected = expected;
    std::sort(sortedExpected.begin() + 1, sortedExpected.end());
    EXPECT_EQ(entries, sortedExpected);
}

TEST_F(TerminationScriptTest, AScriptNotWaitedForGetsThePauseAndTerminatesNow) {
    // The fake runner never executes the body. The file only has to exist, as a missing one would
    // end the launch before the pause.
    const auto path = script("complete.sh", "sleep 5").string();
    auto runner = std::make_shared<FakeRunner>(std::string());
    // The pause gives a script that is not waited for some time before the application goes away.
    const TerminationScriptLauncher launcher(runner, allowEverything(), 300ms);
    TerminationScriptSettings settings{path, std::nullopt, false, false};
    bool called = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(launcher.launch(settings, true, [&] { called = true; }), TerminateReply::terminateNow);
    // Only the lower limit is checked: a busy machine may take longer, but launch() must not
    // return early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    // The script still runs; its end calls nothing.
    EXPECT_TRUE(runner->waitForAnswers(1));
    // The condition is never true, so this waits the full 100 ms and gives a wrongly kept callback
    // time to arrive.
    platform::test::waitUntil([] { return false; }, 100ms);
    EXPECT_FALSE(called);
}

TEST_F(TerminationScriptTest, AnUnreachableHelperFailsTheRootScriptOnceAndReleasesTheWait) {
    const auto path = script("complete.sh", "echo root").string();
    const TerminationScriptLauncher launcher(std::make_shared<ClientRunner>(folder.path() / "none.sock"),
                                             allowEverything(), 0ms);
    test::LogRecorder recorder;
    // The last flag asks for root, which sends the script through the helper's socket, where
    // nothing listens.
    TerminationScriptSettings settings{path, std::nullopt, true, true};
    int canTerminate = 0;
    EXPECT_EQ(launcher.launch(settings, true, [&] { ++canTerminate; }), TerminateReply::terminateLater);
    // A failure has to call back just like a success; otherwise the application would wait for a
    // script that never ran.
    ASSERT_TRUE(platform::test::waitUntil([&] { return canTerminate == 1; }));
    // Leaves time for a second callback, which would raise the count to 2 and fail the next line.
    platform::test::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(canTerminate, 1);
    const auto messages = test::messagesOf(recorder);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Launching script at '" + path + "' with root privileges");
    const std::string failure = "Error while executing script at '" + path + "' with root privileges : ";
    // The failure and the waiting line come from different steps that may overlap, so the failure
    // is accepted in either of the last two places.
    EXPECT_TRUE(messages[1].starts_with(failure) || messages[2].starts_with(failure))
        << messages[1] << messages[2];
}

TEST_F(TerminationScriptTest, ARootScriptMustBeAnAbsoluteRegularFilePassingTheOwnerRule) {
    const auto good = script("good.sh", "echo ok");
    const auto link = folder.path() / "link.sh";
    std::filesystem::create_symlink(good, link);
    // The owner rule is passed in, so the test needs no files owned by root. It accepts the good
    // script and nothing else.
    const auto check = rootScriptCheck([&](const std::filesystem::path& path) { return path == good; });
    EXPECT_EQ(check(good), std::nullopt);
    // This path, the link and the folder would also fail the owner rule, so the reasons given show
    // the order of the checks: absolute path, then regular file, then owner.
    EXPECT_EQ(check("good.sh"), "the path is not absolute");
    // The link points to the accepted script and is still refused: the entry itself is examined,
    // not its target.
    EXPECT_EQ(check(link), "it is not a regular file");
    EXPECT_EQ(check(folder.path()), "it is not a regular file");
    const auto other = script("other.sh", "echo ok");
    EXPECT_EQ(check(other), "its owner or permissions would let others than administrators change it");
}

TEST_F(TerminationScriptTest, ARefusedRootScriptIsLoggedAndNotRun) {
    const auto path = script("complete.sh", "echo ok").string();
    auto runner = std::make_shared<FakeRunner>(std::string("out"));
    // This check refuses every path, so the outcome does not depend on the file, which exists and
    // could be run.
    const TerminationScriptLauncher launcher(
        runner,
        [](const std::filesystem::path&) { return std::optional<std::string>("it is not a regular file"); },
        0ms);
    test::LogRecorder recorder;
    TerminationScriptSettings settings{path, std::nullopt, true, true};
    // Although waiting is requested, a refused script leaves nothing to wait for, so termination
    // goes on at once.
    EXPECT_EQ(launcher.launch(settings, true, [] {}), TerminateReply::terminateNow);
    EXPECT_TRUE(runner->recordedCalls().empty());
    // The refusal is the only entry: no launching line may appear for a script that is not
    // started.
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {LogLevel::error, "Refusing to run the termination script at '" + path +
                                        "' with root privileges: it is not a regular file"}}));
}

} // namespace
} // namespace vestril::app
