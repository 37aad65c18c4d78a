/*
 * Tests the whole command line: posting, refused input, failed posts, help and the built program
 * as a process of its own. Posting tests use a real session bus, with observers recording what
 * arrives, so they can tell a message that was sent from one that was merely reported. Failure
 * tests replace the poster in the environment and need no delivery. Most tests run the command in
 * this process through the fixture; two start the executable, to cover its exit and its
 * environment.
 */
#include "Notifier/Observer.h"
#include "programs/vesk-notifier/tests/CommandTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace vestril::notifier {
namespace {

using State = AppMonitorUpdate::State;
using test::Outcome;
using test::Recorder;

// The root help has to begin with this line, directly followed by the line break.
const std::string rootHelpStart = "Send notification to Vestril public interface\n";

// The tool posting on the private bus of the test run, and observers that see what arrives there.
class PostingCommandTest : public test::CommandTest {
protected:
    // The check stands here and not in a constructor because a fatal failure in SetUp keeps the
    // test body from running.
    void SetUp() override {
        test::noteDBusUse();
        ASSERT_TRUE(PostService::center().isConnected()) << "run the tests inside dbus-run-session";
    }

    // The recorders are declared before the observers that get their handlers. Members are
    // destroyed in reverse order, so the observers go first. The base class constructor, with its
    // call of application(), has run before any of them is made.
    Recorder<AppMonitorUpdate> m_updates;
    Recorder<CustomTrigger> m_triggers;
    std::unique_ptr<Observer<AppMonitorUpdate>> m_updateObserver =
        Observer<AppMonitorUpdate>::monitorUpdate(m_updates.handler());
    std::unique_ptr<Observer<CustomTrigger>> m_triggerObserver =
        Observer<CustomTrigger>::customTrigger(m_triggers.handler());
};

TEST_F(PostingCommandTest, PostsEachMessageAndPrintsWhatItPosted) {
    // Each case fills either update or trigger, whichever its arguments should put on the bus, and
    // leaves the other empty.
    struct Case {
        std::vector<std::string> arguments;
        std::string line;
        std::optional<AppMonitorUpdate> update;
        std::optional<QString> trigger;
    };
    // The state option may come before or after the name, in its short, long or "=" form. A name
    // with blanks is a single argument, and "monitor" after "trigger" is taken as a name.
    const std::vector<Case> cases{
        {{"monitor", "Safari", "-s", "installed"},
         "Posted monitor update [ name: Safari, state: installed ] com.corvane.vestril.monitorUpdate\n",
         AppMonitorUpdate{State::installed, QStringLiteral("Safari")},
         std::nullopt},
        {{"monitor", "-s", "failed", "Safari"},
         "Posted monitor update [ name: Safari, state: failed ] com.corvane.vestril.monitorUpdate\n",
         AppMonitorUpdate{State::failed, QStringLiteral("Safari")},
         std::nullopt},
        {{"monitor", "Google Chrome", "--state", "notInstalled"},
         "Posted monitor update [ name: Google Chrome, state: notInstalled ] "
         "com.corvane.vestril.monitorUpdate\n",
         AppMonitorUpdate{State::notInstalled, QStringLiteral("Google Chrome")},
         std::nullopt},
        {{"monitor", "--state=installing", "com.example.app"},
         "Posted monitor update [ name: com.example.app, state: installing ] "
         "com.corvane.vestril.monitorUpdate\n",
         AppMonitorUpdate{State::installing, QStringLiteral("com.example.app")},
         std::nullopt},
        {{"trigger", "welcome"},
         "Posted custom trigger [ name: welcome] com.corvane.vestril.customTrigger\n",
         std::nullopt,
         QStringLiteral("welcome")},
        {{"trigger", "setup is done"},
         "Posted custom trigger [ name: setup is done] com.corvane.vestril.customTrigger\n",
         std::nullopt,
         QStringLiteral("setup is done")},
        {{"trigger", "monitor"},
         "Posted custom trigger [ name: monitor] com.corvane.vestril.customTrigger\n",
         std::nullopt,
         QStringLiteral("monitor")},
    };
    // Collected over all cases and compared once at the end: four updates and three triggers.
    std::vector<AppMonitorUpdate> expectedUpdates;
    std::vector<QString> expectedTriggers;
    for (const auto& testCase : cases) {
        const Outcome outcome = run(testCase.arguments);
        EXPECT_EQ(outcome.status, 0) << testCase.line;
        EXPECT_EQ(outcome.out, testCase.line);
        EXPECT_EQ(outcome.err, "");
        if (testCase.update) {
            expectedUpdates.push_back(*testCase.update);
        }
        if (testCase.trigger) {
            expectedTriggers.push_back(*testCase.trigger);
        }
    }
    // Delivery is asynchronous, so the messages may arrive after run has returned. Without these
    // waits the comparison could see an incomplete list.
    ASSERT_TRUE(m_updates.waitForCount(expectedUpdates.size()));
    ASSERT_TRUE(m_triggers.waitForCount(expectedTriggers.size()));
    // Each post is a connection of its own, and the bus orders messages only within one
    // connection: what arrived is compared whatever its order.
    std::vector<AppMonitorUpdate> updates;
    for (const auto& result : m_updates.results()) {
        updates.push_back(result.value());
    }
    std::vector<QString> triggers;
    for (const auto& result : m_triggers.results()) {
        triggers.push_back(result.value().name);
    }
    // The name alone would not give a fixed order: "Safari" occurs twice, once as installed and
    // once as failed, so the state decides between them.
    const auto byText = [](const AppMonitorUpdate& left, const AppMonitorUpdate& right) {
        return std::pair(left.name, static_cast<int>(left.state)) <
               std::pair(right.name, static_cast<int>(right.state));
    };
    std::ranges::sort(updates, byText);
    std::ranges::sort(expectedUpdates, byText);
    std::ranges::sort(triggers);
    std::ranges::sort(expectedTriggers);
    EXPECT_EQ(updates, expectedUpdates);
    EXPECT_EQ(triggers, expectedTriggers);
}

TEST_F(PostingCommandTest, RefusesABadCommandLineWithStatus64AndPostsNothing) {
    // Covers states outside the four or in the wrong case, a missing name, option or value, an
    // argument too many, and unknown commands and options.
    const std::vector<std::vector<std::string>> cases{
        {"monitor", "Safari", "-s", "done"},
        {"monitor", "Safari", "-s", "Installed"},
        {"monitor", "Safari", "--state", "INSTALLING"},
        {"monitor", "-s", "installed"},
        {"monitor", "Safari"},
        {"monitor", "Safari", "-s"},
        {"trigger"},
        {"trigger", "welcome", "extra"},
        {"unknown"},
        {"--unknown"},
        {"trigger", "--name", "welcome"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = run(arguments);
        // Gives the first word and the number of arguments, such as "monitor 4" for the first
        // case.
        const std::string label = arguments.front() + " " + std::to_string(arguments.size());
        // Written as a number and not as usageError, so that a change of the constant is noticed
        // here.
        EXPECT_EQ(outcome.status, 64) << label;
        EXPECT_EQ(outcome.out, "") << label;
        // Position 0 means that the output begins with "Error: "; the usage has to follow
        // somewhere after it.
        EXPECT_EQ(outcome.err.rfind("Error: ", 0), 0U) << label << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("Usage: vesk-notifier"), std::string::npos) << label;
    }
    // What one connection sends arrives in order: once this arrives, nothing was sent before it.
    ASSERT_EQ(run({"trigger", "after the refusals"}).status, 0);
    ASSERT_TRUE(m_triggers.waitForCount(1));
    // The condition never holds, so this lets the 100 milliseconds pass and gives a stray message
    // the time to arrive before the counts are checked.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(m_updates.results().size(), 0U);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(m_triggers.results().size(), 1U);
    EXPECT_EQ(m_triggers.results()[0].value().name, QStringLiteral("after the refusals"));
}

// The message has to show both the value that was given and the four that are accepted.
TEST_F(PostingCommandTest, NamesTheRefusedValue) {
    const Outcome outcome = run({"monitor", "Safari", "-s", "done"});
    EXPECT_NE(outcome.err.find("done"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("notInstalled,installing,installed,failed"), std::string::npos) << outcome.err;
}

TEST_F(PostingCommandTest, TheProgramItselfPostsBeforeItExits) {
    QProcess tool;
    // VESK_NOTIFIER_PROGRAM has to be defined by the build as a string literal. The child inherits
    // this process's environment and with it the bus that the observers listen on.
    tool.start(QStringLiteral(VESK_NOTIFIER_PROGRAM),
               {QStringLiteral("trigger"), QStringLiteral("from the program")});
    // Exit code and output are complete only once the process has ended.
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.readAllStandardOutput().toStdString(),
              "Posted custom trigger [ name: from the program] com.corvane.vestril.customTrigger\n");
    // The program has already exited here, so the message arrives only if it was really sent
    // before the exit.
    ASSERT_TRUE(m_triggers.waitForCount(1));
    EXPECT_EQ(m_triggers.results()[0].value().name, QStringLiteral("from the program"));
}

// The program itself: its streams, its exit status, and the shell and home folder of its own process.
TEST(ProgramTest, RunsWithTheEnvironmentOfItsProcess) {
    test::application();
    const test::TemporaryFolder home;
    // The zsh case needs this folder, since zsh without .zsh or .oh-my-zsh is a failure.
    std::filesystem::create_directory(home.path() / ".zsh");
    const std::string homePath = home.path().string();
    struct Case {
        const char* label;
        QStringList arguments;
        std::optional<QString> shell; // unset when none
        int status;
        std::string out;
        std::string err;
        // Left out in the other cases, which then compare standard error in full.
        bool errIsOnlyTheStart = false; // the parser adds the usage
    };
    // Only the last case writes to the shared home folder, and its script is read after the loop.
    const std::vector<Case> cases{
        {"version", {QStringLiteral("--version")}, QStringLiteral("/bin/bash"), 0, "1.0.0\n", ""},
        {"state outside the four",
         {QStringLiteral("monitor"), QStringLiteral("Safari"), QStringLiteral("-s"), QStringLiteral("done")},
         QStringLiteral("/bin/bash"),
         64,
         "",
         "Error: --state: done not in {notInstalled,installing,installed,failed}\n",
         true},
        {"no shell",
         {QStringLiteral("install-completion-script")},
         std::nullopt,
         1,
         "",
         "Error while installating the completion script. Unable to find the preferred shell\n"},
        {"zsh",
         {QStringLiteral("install-completion-script")},
         QStringLiteral("/usr/bin/zsh"),
         0,
         "Zsh detected. Installing the completion script at " + homePath +
             "/.zsh/completion/kestl.sh\n"
             "Zsh completion directory not found. Creating it at " +
             homePath +
             "/.zsh/completion...\n"
             "Re/Installed completion script.\n",
         ""},
    };
    for (const auto& testCase : cases) {
        // Starts from the environment of the test run, so that everything except HOME and SHELL
        // stays as the program would normally find it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(homePath));
        // Removed first, or the case without a shell would inherit the SHELL of whoever runs the
        // tests.
        environment.remove(QStringLiteral("SHELL"));
        if (testCase.shell) {
            environment.insert(QStringLiteral("SHELL"), *testCase.shell);
        }
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(VESK_NOTIFIER_PROGRAM), testCase.arguments);
        ASSERT_TRUE(tool.waitForFinished(30000)) << testCase.label;
        // After a crash the exit code has no meaning, so the way the process ended is checked too.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << testCase.label;
        EXPECT_EQ(tool.exitCode(), testCase.status) << testCase.label;
        EXPECT_EQ(tool.readAllStandardOutput().toStdString(), testCase.out) << testCase.label;
        const std::string err = tool.readAllStandardError().toStdString();
        // For a refused command line, just as many characters as the expected text has are
        // compared, which leaves out the usage that follows.
        EXPECT_EQ(testCase.errIsOnlyTheStart ? err.substr(0, testCase.err.size()) : err, testCase.err)
            << testCase.label;
    }
    // The script written by the zsh case, in the home folder the program learned from HOME.
    std::ifstream script(home.path() / ".zsh" / "completion" / "kestl.sh");
    std::ostringstream content;
    content << script.rdbuf();
    EXPECT_EQ(content.str().rfind("#compdef vesk-notifier\n", 0), 0U);
}

// Puts a poster of its own in the environment, so the outcome of a post is fixed and no bus takes
// part.
class FailingPostTest : public test::CommandTest {};

TEST_F(FailingPostTest, ReportsAFailedPostOnStandardErrorWithStatus1) {
    int posts = 0;
    // The lambda refers to the local counter, so the command may be run with it only while this
    // test is active. The returned error stands for a post that failed.
    m_environment.post = [&posts](const Notification&) {
        ++posts;
        return std::optional<PostError>(PostError{QStringLiteral("No active graphical session was found")});
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::vector<Case> cases{
        {{"monitor", "Safari", "-s", "installed"},
         "Error while posting the monitor update notification [ name: Safari, state: installed ] "
         "com.corvane.vestril.monitorUpdate.\nNo active graphical session was found\n"},
        {{"trigger", "welcome"},
         "Error while posting the custom trigger notification [ name: welcome] "
         "com.corvane.vestril.customTrigger.\nNo active graphical session was found\n"},
    };
    for (const auto& testCase : cases) {
        const Outcome outcome = run(testCase.arguments);
        EXPECT_EQ(outcome.status, 1);
        // The "Posted" line must not appear when the post failed.
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, testCase.err);
    }
    // Two cases and two calls: each command tries once and does not repeat a failed post.
    EXPECT_EQ(posts, 2);
}

TEST_F(FailingPostTest, ReportsAMessageThatCannotBeMadeWithoutPosting) {
    int posts = 0;
    m_environment.post = [&posts](const Notification&) {
        ++posts;
        // An empty result means success. If the poster were reached, the command would succeed, so
        // the failure below has to come from making the message.
        return std::optional<PostError>();
    };
    // The length is given because the text holds a null character: 3 + 1 + 4 = 8. Without it the
    // string would end after "wel".
    const Outcome outcome = run({"trigger", std::string("wel\0come", 8)});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // The name is printed back in full, null character included, so the expected text is built
    // with the same explicit length.
    EXPECT_EQ(outcome.err,
              "Error while posting the custom trigger notification [ name: " + std::string("wel\0come", 8) +
                  "] com.corvane.vestril.customTrigger.\n"
                  "The value of \"name\" contains a null character\n");
    // Zero calls show that the message was refused before the poster was involved.
    EXPECT_EQ(posts, 0);
}

// Needs nothing beyond the base fixture, as help and version output post no message.
class HelpTest : public test::CommandTest {};

TEST_F(HelpTest, ShowsTheVersion) {
    const Outcome outcome = run({"--version"});
    EXPECT_EQ(outcome.status, 0);
    // A fixed text, so it has to be changed together with VeskNotifierVersion::current; the
    // program test holds the same number.
    EXPECT_EQ(outcome.out, "1.0.0\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(HelpTest, TheRootHelpListsTheMessageCommandsButNotTheHiddenOne) {
    // No arguments at all must act like a request for help, with status 0 and the text on standard
    // output. The first element names its type so that the type of the list can be deduced.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--help"}, {"-h"}}) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out.rfind(rootHelpStart, 0), 0U) << outcome.out;
        // The blanks belong to the match, so this also fixes the column in which the descriptions
        // begin.
        EXPECT_NE(
            outcome.out.find("monitor                     Send an update for a monitor installation state"),
            std::string::npos)
            << outcome.out;
        EXPECT_NE(
            outcome.out.find("trigger                     Send a custom trigger event to execute one or more "
                             "ActionSets"),
            std::string::npos)
            << outcome.out;
        EXPECT_NE(outcome.out.find("--version"), std::string::npos);
        // The command works when it is named but is left out of the list.
        EXPECT_EQ(outcome.out.find("install-completion-script"), std::string::npos) << outcome.out;
    }
}

TEST_F(HelpTest, EachSubcommandHasItsOwnHelp) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> lines;
    };
    // Help asked for after a subcommand is about that subcommand. The hidden command answers too,
    // although the root help does not mention it.
    const std::vector<Case> cases{
        {{"monitor", "--help"},
         {"Send an update for a monitor installation state", "Usage: vesk-notifier monitor [OPTIONS] name",
          "The monitor name", "-s,--state", "The monitor installation state"}},
        {{"trigger", "-h"},
         {"Send a custom trigger event to execute one or more ActionSets",
          "Usage: vesk-notifier trigger [OPTIONS] name", "The custom trigger name"}},
        {{"install-completion-script", "--help"},
         {"Install vesk-notifier completion script in the right directory",
          "See https://zsh.sourceforge.io/Doc/Release/Completion-System.html"}},
    };
    for (const auto& testCase : cases) {
        const Outcome outcome = run(testCase.arguments);
        EXPECT_EQ(outcome.status, 0);
        // Each piece is looked for on its own, so the layout between the pieces may change without
        // failing the test.
        for (const auto& line : testCase.lines) {
            EXPECT_NE(outcome.out.find(line), std::string::npos) << line << " in\n" << outcome.out;
        }
    }
}

} // namespace
} // namespace vestril::notifier
