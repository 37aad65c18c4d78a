#include "ShellCommands/CommandLineService.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <future>
#include <thread>

namespace vestril::commander {
namespace {

namespace fs = std::filesystem;
using namespace test;

CommandResult noProcesses(const std::string& rawCommand) {
    return failed(CompletionError::noProcessesBuiltFromRawCommand(rawCommand));
}

CommandResult notLaunched(const std::string& process, int errorNumber) {
    return failed(CompletionError::launchFailed(process, errorNumber));
}

struct RawCommandRow {
    std::string line;
    CommandResult expected;
};

TEST(CommandLineService, RunsCommandLinesAsTheirTokensSay) {
    const std::vector<RawCommandRow> rows = {
        // Quoting.
        {"echo 'a b' c", succeeded("a b c")},
        {"printf [%s] 'a  b' \"c  d\" e", succeeded("[a  b][c  d][e]")},
        {"printf [%s] it's a'b'", succeeded("[its][ab]")},
        {"printf [%s] a\\ b $HOME", succeeded("[a\\][b][$HOME]")},
        {"echo a\"b\"", succeeded("")},
        {"echo a\"b\" c", noProcesses("echo a\"b\" c")},
        // Line breaks: between tokens they spoil the line, after the last one they do not count.
        {"echo a\nb", noProcesses("echo a\nb")},
        {"echo a\n", succeeded("a")},
        // Bars.
        {"printf 'a\\nxb\\nc\\n' | grep x", succeeded("xb")},
        {"echo '|'", succeeded("")},
        {"| echo a", succeeded("a")},
        {"echo a |", succeeded("a")},
        {"echo a | | tr a b", succeeded("b")},
        {"echo a || b", succeeded("a || b")},
        {"", noProcesses("")},
        {" \t ", noProcesses(" \t ")},
        {"| |", noProcesses("| |")},
        // Output is trimmed of white space and line ends, Unicode ones too.
        {"printf ' x\\n'", succeeded("x")},
        {"printf '\\302\\240x y\\342\\200\\250'", succeeded("x y")},
        {"printf '\\377'", failed(CompletionError::nilString())},
        {"no-such-program-vestril arg", notLaunched("no-such-program-vestril arg", ENOENT)},
        // A failing last process fails the run, with what it printed; standard error is not captured.
        {"false", failed(exited("false ", 1, ""))},
        {"sh -c 'echo oops; exit 3'", failed(exited("sh -c echo oops; exit 3", 3, "oops"))},
        {"sh -c 'echo partial; kill -KILL $$'",
         failed(CompletionError::processFailed("sh -c echo partial; kill -KILL $$",
                                               {Termination::Kind::signalled, SIGKILL}, "partial"))},
        {"sh -c 'echo to-standard-error-only >&2'", succeeded("")},
        // Only the last process of a chain decides, as in a shell.
        {"false | printf x", succeeded("x")},
        {"printf x | false", failed(exited("false ", 1, ""))},
    };
    for (const RawCommandRow& row : rows) {
        EXPECT_EQ(runRawCommand(row.line), row.expected) << "line: " << row.line;
    }
}

struct ExecutableRow {
    std::string path;
    std::vector<std::string> arguments;
    CommandResult expected;
};

TEST(CommandLineService, RunsOneExecutableWithItsArgumentsUnchanged) {
    const std::vector<ExecutableRow> rows = {
        {"printf", {" x\n"}, succeeded(" x\n")},
        {"printf", {"%s|", "a b", "", "'c'", "|"}, succeeded("a b||'c'|||")},
        {"printf", {"\\377"}, failed(CompletionError::nilString())},
        {"false", {}, failed(exited("false ", 1, ""))},
        // Bytes that are not UTF-8 in a failed run's output are replaced, so its text stays text.
        {"sh",
         {"-c", "printf ' \\377\\n'; exit 2"},
         failed(exited("sh -c printf ' \\377\\n'; exit 2", 2, " \xEF\xBF\xBD\n"))},
        {"no-such-program-vestril", {}, notLaunched("no-such-program-vestril ", ENOENT)},
        // A path is never looked up, even when the search path has a program of that name.
        {"/no-such-folder-vestril/printf", {"x"}, notLaunched("/no-such-folder-vestril/printf x", ENOENT)},
        {"", {"x"}, notLaunched("<process without executable>", ENOENT)},
    };
    for (const ExecutableRow& row : rows) {
        EXPECT_EQ(runExecutable(row.path, row.arguments), row.expected) << "executable: " << row.path;
    }
}

TEST(CommandLineService, RunsTheProgramAtAGivenPathRatherThanOneOfTheSameNameOnTheSearchPath) {
    TemporaryFolder folder;
    const std::string echo =
        folder.write("echo", "#!/bin/sh\nprintf 'echo in a folder of its own: %s\\n' \"$*\"\n");

    EXPECT_EQ(runRawCommand(echo + " hi there"), succeeded("echo in a folder of its own: hi there"));
    EXPECT_EQ(runExecutable(echo, {"hi"}), succeeded("echo in a folder of its own: hi\n"));
}

TEST(CommandLineService, StartsProgramsWithoutAShell) {
    TemporaryFolder folder;
    // A script without an interpreter line: a shell would run it, the system refuses to.
    const std::string withoutInterpreter = folder.write("no-interpreter", "echo run by a shell\n");
    const std::string notExecutable = folder.write("not-executable", "#!/bin/sh\necho ran\n",
                                                   fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(runExecutable(withoutInterpreter, {}), notLaunched(withoutInterpreter + " ", ENOEXEC));
    EXPECT_EQ(runRawCommand(withoutInterpreter), notLaunched(withoutInterpreter + " ", ENOEXEC));
    EXPECT_EQ(runExecutable(notExecutable, {}), notLaunched(notExecutable + " ", EACCES));
    // Shell syntax is passed on as plain arguments.
    EXPECT_EQ(runRawCommand("echo $HOME; ls && `id` > /dev/null"),
              succeeded("$HOME; ls && `id` > /dev/null"));
}

TEST(CommandLineService, RunsAScriptThroughEnvWithItsArguments) {
    TemporaryFolder folder;
    const std::string script =
        folder.write("folder with blanks/show arguments", "#!/bin/sh\nprintf '[%s]' \"$@\"\necho\n");

    const auto runScript = [](const std::string& path, std::vector<std::string> arguments) {
        return waitFor([&](Completion completion) {
            CommandLineService::executeScript(path, std::move(arguments), std::move(completion));
        });
    };
    EXPECT_EQ(runScript(script, {"a b", "", "c"}), succeeded("[a b][][c]\n"));
    EXPECT_EQ(runScript(script, {}), succeeded("[]\n"));

    // env reports a missing script with status 127 (its message goes to standard error).
    const std::string missing = (folder.path() / "missing").string();
    EXPECT_EQ(runScript(missing, {"x"}), failed(exited("/usr/bin/env -- " + missing + " x", 127, "")));
}

TEST(CommandLineService, AScriptPathIsNeverReadAsAnAssignmentOrAnOption) {
    TemporaryFolder folder;
    const std::string withEquals = folder.write("X=1", "#!/bin/sh\necho \"ran $1\"\n");
    const std::string likeAnOption = folder.write("-i", "#!/bin/sh\necho \"ran $1\"\n");
    struct Row {
        std::string script;
        CommandResult result;
    };
    const std::vector<Row> rows{
        // env would print its environment for the first two and start nothing for the third.
        {"X=1", failed(CompletionError::launchFailed("X=1 a", ENOENT))},
        {"-i", failed(CompletionError::launchFailed("-i a", ENOENT))},
        {"", failed(CompletionError::launchFailed(Process{"", {"a"}}.description(), ENOENT))},
        {withEquals, succeeded("ran a\n")},
        {likeAnOption, succeeded("ran a\n")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(waitFor([&](Completion completion) {
                      CommandLineService::executeScript(row.script, {"a"}, std::move(completion));
                  }),
                  row.result)
            << row.script;
    }
}

TEST(CommandLineService, ARunPastItsOutputLimitIsEndedAndFails) {
    const OutputLimit limit{1024 * 1024, std::chrono::milliseconds(500)};
    const auto bounded = [&](std::string_view rawCommand) {
        return waitFor([&](Completion completion) {
            CommandLineService::execute(rawCommand, std::move(completion), limit);
        });
    };
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(bounded("head -c 200000000 /dev/zero"),
              failed(CompletionError::outputTooLarge("head -c 200000000 /dev/zero", limit.maximumBytes)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(CompletionError::outputTooLarge("yes", limit.maximumBytes).description(),
              "The output of `yes` is larger than 1 MiB");

    // A process that ignores the request to end (and the broken pipe) is killed after the grace. (What
    // it started lives on, away from the test's output.)
    start = std::chrono::steady_clock::now();
    const Process stubborn{"sh",
                           {"-c", "trap '' TERM PIPE; exec 2>/dev/null; head -c 2000000 /dev/zero; sleep 5"}};
    EXPECT_EQ(waitFor([&](Completion completion) {
                  CommandLineService::executeChain({stubborn}, std::move(completion), limit);
              }),
              failed(CompletionError::outputTooLarge(stubborn.description(), limit.maximumBytes)));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, limit.graceBeforeKill);
    EXPECT_LT(took, std::chrono::seconds(10));

    // Up to the limit the output is whole.
    EXPECT_EQ(bounded("head -c 1048576 /dev/zero | tr '\\0' x | wc -c"), succeeded("1048576"));
    EXPECT_EQ(
        waitFor([&](Completion completion) {
            CommandLineService::execute("head", {"-c", "1048576", "/dev/zero"}, std::move(completion), limit);
        })
            .value()
            .size(),
        1048576u);
}

TEST(CommandLineService, AChainAlreadySplitKeepsEachTokenAsOneArgument) {
    // As when placeholders have been filled into the tokens of a split template.
    const ProcessChain chain = {{"printf", {"[%s]", "a | b", "'c' d"}}, {"tr", {"a", "A"}}};
    EXPECT_EQ(waitFor([&](Completion completion) {
                  CommandLineService::executeChain(chain, std::move(completion));
              }),
              succeeded("[A | b]['c' d]"));
    EXPECT_EQ(
        waitFor([](Completion completion) { CommandLineService::executeChain({}, std::move(completion)); }),
        noProcesses(""));
}

TEST(CommandLineService, ReportsALineWithoutProcessesBeforeReturning) {
    std::optional<CommandResult> result;
    CommandLineService::execute("| |", [&](CommandResult reported) { result = std::move(reported); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, noProcesses("| |"));
}

TEST(CommandLineService, ReturnsAtOnceAndCompletesLaterOnAnotherThread) {
    std::atomic<bool> completed = false;
    std::promise<std::thread::id> completionThread;
    CommandLineService::execute("sleep 1", [&](CommandResult result) {
        EXPECT_EQ(result, succeeded(""));
        completed = true;
        completionThread.set_value(std::this_thread::get_id());
    });
    EXPECT_FALSE(completed);
    auto reported = completionThread.get_future();
    ASSERT_EQ(reported.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(reported.get(), std::this_thread::get_id());
}

TEST(CommandLineService, ReapsTheProcessesOfRunsWithoutCompletion) {
    CommandLineService::execute("true");
    CommandLineService::execute("printf x | false");
    CommandLineService::execute("printf", {"x"});
    CommandLineService::executeScript("/no-such-script-vestril", {});
    // Long enough for these runs to end; a child left unreaped stays a zombie for good.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!childrenOfThisProgram().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(childrenOfThisProgram(), std::vector<std::string>());
}

} // namespace
} // namespace vestril::commander
