/*
 * Runs real command lines and checks what a run does besides returning a result: how it moves
 * large output, what it logs, which children it leaves, and which signal settings and descriptors
 * they inherit. Some tests replace state shared by the whole program, namely the log sink and the
 * SIGPIPE handler, and put it back before they end. That makes them unfit to run at the same time
 * within one program.
 */
#include "ShellCommands/CommandLineService.h"
#include "ShellCommands/CommanderLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace vestril::commander {
namespace {

using namespace test;

// Collects the runner's log lines for the length of a test.
class CapturedLog {
public:
    CapturedLog() {
        // The sink captures `this`, so the object must stay in place until its destructor
        // reinstates the previous sink. The lock covers lines that arrive from another thread
        // while the test reads them.
        m_previous = setLogSink([this](const std::string& line) {
            const std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~CapturedLog() { setLogSink(std::move(m_previous)); }

    std::vector<std::string> lines() const {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

TEST(ChainRun, DrainsEveryPipeWhileItsWriterRuns) {
    // Eight mebibytes, far more than a pipe holds: a chain that ran its processes one after another
    // would block for good.
    EXPECT_EQ(runRawCommand("head -c 8388608 /dev/zero | wc -c"), succeeded("8388608"));

    const CommandResult output = runExecutable("head", {"-c", "8388608", "/dev/zero"});
    ASSERT_TRUE(output.has_value());
    // The output is all NUL bytes, so this fails if the text is cut at a NUL as a C string would
    // be.
    EXPECT_EQ(*output, std::string(8388608, '\0'));
}

// By the time the second process fails, `printf` may already be running, so the failed run still
// has a child to reap. Comparing the whole list also demands exactly one log line, with nothing
// about `cat`.
TEST(ChainRun, ALaterProcessThatCannotStartIsLoggedAndTheEarlierOnesAreReaped) {
    const CapturedLog log;
    EXPECT_EQ(runRawCommand("printf x | no-such-program-vestril -q | cat"),
              failed(CompletionError::launchFailed("no-such-program-vestril -q", ENOENT)));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Error while executing the process `no-such-program-vestril -q`. "
                                       "The process `no-such-program-vestril -q` could not be launched: "
                                       "No such file or directory (error 2)."});
    EXPECT_EQ(childrenOfThisProgram(), std::vector<std::string>());
}

TEST(ChainRun, TheFirstProcessThatCannotStartIsOnlyReported) {
    const CapturedLog log;
    // The blank before the closing quote comes from `description()` for a process without
    // arguments.
    EXPECT_EQ(runRawCommand("no-such-program-vestril | cat"),
              failed(CompletionError::launchFailed("no-such-program-vestril ", ENOENT)));
    EXPECT_EQ(log.lines(), std::vector<std::string>());
}

TEST(ChainRun, LeavesNoZombieAfterManyRuns) {
    const std::vector<std::string> lines = {"true",
                                            "false",
                                            "printf x | no-such-program-vestril",
                                            "true | true",
                                            "no-such-program-vestril",
                                            "yes | head -n 1"};
    const CapturedLog quiet;
    std::vector<std::future<CommandResult>> runs;
    // All runs are started before any is awaited, so they can overlap. With six lines, 200 runs
    // use the first two 34 times and the others 33 times.
    for (int index = 0; index < 200; ++index) {
        // Sharing the promise keeps it alive for a completion that comes after the test has given
        // up waiting, and keeps the lambda copyable, which a promise captured by value would not.
        auto promise = std::make_shared<std::promise<CommandResult>>();
        runs.push_back(promise->get_future());
        CommandLineService::execute(lines[index % lines.size()], [promise](CommandResult result) {
            promise->set_value(std::move(result));
        });
    }
    for (auto& run : runs) {
        ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }
    // Checked as soon as the last result is in, so children must be reaped before a run reports,
    // not some time later.
    EXPECT_EQ(childrenOfThisProgram(), std::vector<std::string>());
}

// All bits start set, so a mask that could not be read fails the expectations instead of passing
// as clear.
struct SignalMasks {
    unsigned long long blocked = ~0ULL;
    unsigned long long ignored = ~0ULL;
};

// Reads the signal masks of a child from its own /proc entry.
SignalMasks signalMasksOfAChild() {
    // `/proc/self` is grep itself, so the masks are those the child was started with. The bar is
    // inside a longer token and so does not split the line, and the parentheses need no quoting
    // without a shell.
    const CommandResult state = runRawCommand("grep -E ^Sig(Blk|Ign): /proc/self/status");
    SignalMasks masks;
    if (state) {
        std::sscanf(state->c_str(), "SigBlk:\t%llx\nSigIgn:\t%llx", &masks.blocked, &masks.ignored);
    }
    return masks;
}

TEST(ChainRun, ChildrenStartWithNoBlockedSignalAndWithBrokenPipesFatal) {
    // A program may block signals in the thread that starts runs, and ignore broken pipes; its children
    // must not inherit either, or a pipeline's writer would never end when its reader does.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
    const auto previousPipeHandler = std::signal(SIGPIPE, SIG_IGN);

    // The child has to start while SIGTERM is blocked and SIGPIPE ignored. Both are restored
    // before the expectations, so a failure leaves nothing changed for later tests.
    const SignalMasks masks = signalMasksOfAChild();

    std::signal(SIGPIPE, previousPipeHandler);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    EXPECT_EQ(masks.blocked, 0U);
    // Signal n is bit n - 1, so SIGPIPE (13) is 0x1000. Only this bit is tested, since other
    // signals may be ignored for reasons outside the test.
    EXPECT_EQ(masks.ignored & (1ULL << (SIGPIPE - 1)), 0U);
}

TEST(ChainRun, ChildrenInheritNoDescriptorBeyondTheStandardStreams) {
    // Opened without close-on-exec, as a careless library might.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // An inherited descriptor keeps its number, so the child can look for the same one among its
    // own.
    const std::string fd = "/proc/self/fd/" + std::to_string(leaked);
    EXPECT_EQ(runRawCommand("sh -c '[ -e " + fd + " ] && echo inherited || echo closed'"),
              succeeded("closed"));
    ::close(leaked);
}

} // namespace
} // namespace vestril::commander
