// The driver as the application itself: the same log as Vestril on the same file, the services and
// triggers only the whole application has, modal alerts and the application's own ends.
#include "Platform/Device/HostnamedComputerName.h"
#include "Platform/tests/TestSupport.h"
#include "RequestManagers/tests/LoopbackServer.h"
#include "tools/tests/DriverProcess.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using vestril::uidriver::test::askUntil;
using vestril::uidriver::test::pollDriver;

// Name and value go into the XML as they are, without escaping. Callers must pass text that is
// already valid markup; the &#10; in the COLOR message relies on this to reach the parser as a
// character reference.
std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}

std::string array(const std::vector<std::string>& texts) {
    std::string list = "<array>";
    for (const auto& text : texts) {
        list += "<string>" + text + "</string>";
    }
    return list + "</array>";
}

// The extra keys are finished markup placed after Type inside the same dict, so they must be
// complete key and value pairs, such as the result of key().
std::string action(const std::string& type, const std::string& keys = {}) {
    return "<dict>" + key("Type", type) + keys + "</dict>";
}

// Takes one trigger and wraps it in the array the format uses; the actions are dicts already
// joined into one string, which is how a set gets several of them.
std::string actionSet(const std::string& trigger, const std::string& actions) {
    return "<dict>" + key("Type", "Chained") + "<key>Triggers</key>" + array({trigger}) +
           "<key>Actions</key><array>" + actions + "</array></dict>";
}

std::string logAction(const std::string& message) {
    return action("Log", key("Message", message));
}

// The package name starts with Tool, the name of the monitor in applicationConfiguration.
// Appending this line to jamf.log is what turns TOOL_INSTALLATION_STATE to Installed.
const std::string jamfLine = "Mon Mar 05 10:00:09 host jamf[1]: Successfully installed Tool-1.2.pkg.";

// A configuration with what only the whole application runs: a monitor of a Jamf log, a request to
// a loopback server, a launch set, custom and termination triggers, a variable's update, a timer,
// an alert, a list input, a button that runs a set and fires a custom trigger, and a line with a
// line break.
// The path of a view in a dumped tree whose field has the value; empty when none has.
std::string pathOfFirst(const Json& tree, const std::string& field, const std::string& value) {
    // An explicit stack replaces recursion. Children are pushed in order and taken from the back,
    // so the last child's subtree is searched first; when several views match, the one met first
    // in that order wins.
    std::vector<Json> views{tree};
    while (!views.empty()) {
        // Copied, not referenced, because pop_back destroys the element while its fields and
        // children are still needed below.
        const Json view = views.back();
        views.pop_back();
        // at() throws when a key is absent, so the field must exist in every view visited up to
        // the match. Comparison is for the whole value, not a part of it.
        if (view.at(field) == value) {
            return view.at("path");
        }
        views.insert(views.end(), view.at("children").begin(), view.at("children").end());
    }
    return {};
}

std::string applicationConfiguration(const std::string& folder, const std::string& requestUrl) {
    const std::string monitoring = "<key>Monitoring</key><dict>" + key("JamfLogPath", folder + "/jamf.log") +
                                   "<key>Monitors</key><array><dict>" + key("Type", "Application") +
                                   key("Name", "Tool") + key("Identifier", "com.example.tool") +
                                   key("Installer", "Jamf") +
                                   "<key>GenerateVariable</key><true/></dict></array></dict>";
    // Greeting copies the "greeting" entry of the JSON reply into the variable GREETING. Nowhere
    // has an endpoint that is no URL, so sending it makes the request manager print a complaint,
    // which one test looks for.
    const std::string requests =
        "<key>APIRequests</key><dict><key>Models</key><dict><key>Greeting</key><dict>" +
        key("Endpoint", requestUrl) + key("MDMApi", "DirectRequest") +
        "<key>VariableReadingPaths</key><dict>" + key("GREETING", "greeting") +
        "</dict></dict><key>Nowhere</key><dict>" + key("Endpoint", "not a url") +
        key("MDMApi", "DirectRequest") + "</dict></dict></dict>";
    const std::string list = "<dict>" + key("Type", "Input") + key("InputType", "List") +
                             key("Variable", "COLOR") + "<key>Items</key>" + array({"Red", "Green", "Blue"}) +
                             "</dict>";
    // A click does two separate things: it runs the set under OnClick, which logs "button set
    // ran", and it fires the trigger Hello, which the Custom(Hello) set answers with a log line of
    // its own.
    const std::string button = "<dict>" + key("Type", "Button") + key("Style", "Simple") + key("Text", "Go") +
                               "<key>OnClick</key><dict>" + key("Type", "Chained") +
                               "<key>Actions</key><array>" + logAction("button set ran") + "</array></dict>" +
                               key("Trigger", "Hello") + "</dict>";
    // The order matters to the tests' paths: the list comes first and is component-0 of slide-0,
    // the button is component-1. The second slide has no containers.
    const std::string slides =
        "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</"
        "key><array>" +
        list + button + "</array></dict></array></dict><dict><key>Containers</key><array/></dict></array>";
    // Tests start these sets from outside: setting COLOR or PRINT runs the matching Update set,
    // and the notifier's Hello, Ask and Finish run the Custom ones. The &#10; becomes a line break
    // when the XML is parsed, so the COLOR message covers two lines of output.
    const std::string sets =
        "<key>ActionSets</key><array>" +
        actionSet("Launch", logAction("launch set ran") + action("SendRequest", key("Request", "Greeting"))) +
        actionSet("Custom(Hello)", logAction("custom trigger ran")) +
        actionSet("Update(COLOR)", logAction("COLOR is ${COLOR}&#10;on a second line")) +
        actionSet("Update(PRINT)", action("SendRequest", key("Request", "Nowhere"))) +
        actionSet("Every(1)", logAction("a second went by")) +
        actionSet("Custom(Ask)",
                  action("DisplayAlert", key("Title", "Proceed?") + key("Message", "Go on?") +
                                             key("Style", "Informational") + "<key>ButtonsText</key>" +
                                             array({"Yes", "No"}) + key("Variable", "ANSWER"))) +
        actionSet("Custom(Finish)", logAction("finishing") + action("TerminateApp")) +
        actionSet("Termination", logAction("termination set ran")) + "</array>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Window</key><dict>" +
           key("OnScreen", "Simple") +
           "</dict><key>Navigation</key><dict><key>UserCanQuitIfInstallationIsIncomplete</key><true/></"
           "dict>" +
           monitoring + requests + slides + sets + "</dict></plist>";
}

// The message of each line of the application's log in the output, without its time.
std::set<std::string> logMessages(const std::string& output) {
    // A set drops order and repetition, so two runs can be compared even if the timer's message
    // was logged three times in one and twice in the other.
    std::set<std::string> messages;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        // A last line without a line break still counts; its end is the end of the output.
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        const auto separator = line.find(" > ");
        // A line counts only if it starts with the prefix and has the separator. This leaves out
        // other output and the continuation of a message with a line break: of the COLOR message
        // only "COLOR is Red" stays, not "on a second line".
        if (line.rfind("[Vestril] ", 0) == 0 && separator != std::string::npos) {
            // Cuts at the first separator, whose length is 3, so a message that itself contains "
            // > " is kept whole.
            messages.insert(line.substr(separator + 3));
        }
        start = end + 1;
    }
    return messages;
}

// The driver, or Vestril, on a configuration file of the test's, with a home of its own and the
// test settings of monitoring pointing into the test's folder.
class DriverApplication : public testing::Test {
protected:
    void SetUp() override {
        if (!vestril::platform::test::runningAsAdministrator()) {
            GTEST_SKIP() << "the application accepts configuration files of root or an administrator only";
        }
        ASSERT_TRUE(m_folder.isValid());
        // The log exists, empty, before any program starts, so a line that a test appends later is
        // new to a monitor already running.
        std::ofstream(folder() + "/jamf.log") << "";
    }

    void TearDown() override {
        // processId() is 0 once the process has ended, so this prints only for a driver still
        // running. It must come before the kill below, and it shows only what the test has not
        // read already.
        if (HasFailure() && m_driver.processId() != 0) {
            std::cerr << "the driver's standard error:\n" << m_driver.readAllStandardError().toStdString();
        }
        // A fatal assertion can leave a test with either process running. Both are ended here,
        // with a bounded wait, before the members are destroyed and the folder is removed. It also
        // runs after a skipped SetUp, when neither was started.
        for (QProcess* process : {&m_driver, &m_application}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    std::string folder() const { return m_folder.path().toStdString(); }
    std::string configuration() const { return folder() + "/Setup.plist"; }

    void writeConfiguration(const std::string& contents) const {
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before the mode is set and before a program is started on it.
        std::ofstream(configuration()) << contents;
        // Sets the mode outright, whatever the umask gave the new file: the owner may write, the
        // rest may only read.
        std::filesystem::permissions(configuration(), std::filesystem::perms(0644));
    }

    QProcessEnvironment environment() const {
        // Starts from the test's own environment, so that the display and the message bus stay
        // those of the test. The notifier, started without an environment of its own, then meets
        // the driver on the same bus.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_folder.filePath(QStringLiteral("home"));
        environment.insert(QStringLiteral("HOME"), home);
        // Set together with HOME, because a value inherited from the session would take precedence
        // over the .config folder below the new home, and autostart entries would land there
        // instead.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("VESTRIL_TEST_LOG_CHECK_INTERVAL"), QStringLiteral("100"));
        environment.insert(QStringLiteral("VESTRIL_TEST_LOG_FILE_PRESENCE_INTERVAL"), QStringLiteral("200"));
        environment.insert(QStringLiteral("VESTRIL_TEST_APPLICATIONS_FOLDER"),
                           m_folder.filePath(QStringLiteral("Applications")));
        environment.insert(QStringLiteral("VESTRIL_TEST_SYSTEM_INSTALLER_LOG"),
                           m_folder.filePath(QStringLiteral("install.log")));
        environment.insert(QStringLiteral("VESTRIL_TEST_DEMONSTRATION_FOLDER"),
                           m_folder.filePath(QStringLiteral("demonstration")));
        environment.insert(QStringLiteral("VESTRIL_TEST_INTUNE_LOGS_FOLDER"),
                           m_folder.filePath(QStringLiteral("intune")));
        return environment;
    }

    // The assertion at the end returns from this function only. A caller goes on after a failed
    // start, and its next step fails as well.
    void start(QProcess& process, const char* program) {
        process.setProcessEnvironment(environment());
        process.setProgram(QString::fromUtf8(program));
        process.setArguments({QStringLiteral("-c"), QString::fromStdString(configuration())});
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    void startDriver() {
        start(m_driver, VESTRIL_UI_DRIVER);
        // The first slide is selected on the next turn of the event loop.
        ASSERT_EQ(ask("wait 100"), "ok");
    }

    std::string ask(const std::string& command) {
        return vestril::uidriver::test::askDriver(m_driver, command);
    }

    // Lets the application run until the answer to the command is the expected one; the last answer.
    std::string waitFor(const std::string& command, const std::string& expected) {
        // At most 50 waits of 100 ms, about 5 s besides the time the answers take. Returning the
        // last answer instead of a bool lets the caller's comparison show what the value was when
        // time ran out.
        return askUntil(m_driver, command, 50, [&](const std::string& answer) { return answer == expected; });
    }

    // Lets the application run until it shows a view at the path, and gives its dump (or the
    // driver's last error).
    std::string waitForView(const std::string& path) {
        // An answer that starts with "error: " counts as not there yet. If the view never appears,
        // that error is returned, and a caller that parses it as JSON gets an exception.
        return askUntil(m_driver, "dump " + path, 50,
                        [](const std::string& answer) { return answer.rfind("error: ", 0) != 0; });
    }

    // Lets the application run until its log holds a line with each message, read in one or more
    // reads.
    bool waitForLogLines(std::set<std::string> messages) {
        // The set is taken by value because messages are struck off as they turn up, so they may
        // arrive in different polls. Only the start of the message has to match: "COLOR is Blue"
        // also finds the line that goes on after a line break.
        return pollDriver(m_driver, 50, [&] {
            for (const auto& line : Json::parse(ask("log"))) {
                std::erase_if(messages, [&line](const std::string& message) {
                    return line.get<std::string>().find(" > " + message) != std::string::npos;
                });
            }
            return messages.empty();
        });
    }

    // Lines read here are not kept for a later call. Messages that may arrive together should
    // therefore be awaited in one waitForLogLines call, or the second could be missed.
    bool waitForLogLine(const std::string& message) { return waitForLogLines({message}); }

    // Runs the program on the configuration until it has launched and a little longer, then asks it
    // to terminate as the system does; what it wrote on the stream its log goes to.
    std::string runUntilTerminated(QProcess& process, const char* program,
                                   QProcess::ProcessChannel logChannel) {
        // waitForReadyRead and readAll work on the current read channel, which is standard output
        // by default. Without this the driver's log, written to standard error, would not be
        // collected.
        process.setReadChannel(logChannel);
        start(process, program);
        std::string output;
        const auto read = [&] {
            process.setReadChannel(logChannel);
            output += process.readAll().toStdString();
        };
        // Running into this deadline is no failure by itself: the loop just ends, and the caller
        // notices that the launch message is absent from the output.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (output.find("Application did finish launching") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            process.waitForReadyRead(100);
            read();
        }
        // The extra time lets the launch set, its request and the one-second timer leave their
        // lines in both runs. Reading goes on meanwhile, so that the output is gathered as it
        // comes.
        const auto settled = std::chrono::steady_clock::now() + 2500ms;
        while (std::chrono::steady_clock::now() < settled) {
            process.waitForReadyRead(100);
            read();
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        EXPECT_TRUE(process.waitForFinished(20000));
        // Picks up what was written between the signal and the end, which includes "Application
        // will terminate".
        read();
        // Qt reports a process killed by an unhandled signal as a crash, so this shows that
        // SIGTERM was caught and led to an ordinary exit.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return output;
    }

    // Declared before the processes and so destroyed after them: the folder outlives the programs
    // that use it.
    QTemporaryDir m_folder;
    QProcess m_driver;
    QProcess m_application;
};

TEST_F(DriverApplication, TheLogOfARunIsTheApplicationsLogWithoutTheLoginRelaunch) {
    vestril::api::test::LoopbackServer server([](const vestril::api::test::RecordedRequest&) {
        return vestril::api::test::Reply{
            200, {{"Content-Type", "application/json"}}, R"({"greeting": "hello"})"};
    });
    struct Case {
        const char* what;
        std::string contents;
    };
    std::ifstream example(VESTRIL_EXAMPLE);
    const std::string exampleContents{std::istreambuf_iterator<char>(example), {}};
    for (const auto& c :
         std::vector<Case>{{"the example", exampleContents},
                           {"monitors, triggers, timers, a launch set, inputs and an API request",
                            applicationConfiguration(folder(), server.url("/greeting"))}}) {
        SCOPED_TRACE(c.what);
        writeConfiguration(c.contents);
        const std::filesystem::path autostart = folder() + "/home/.config/autostart";
        // The application's run in the previous case leaves this folder behind. Unless it is
        // removed, the check that the driver creates none would fail in the second case.
        std::filesystem::remove_all(autostart);

        // The driver's log goes to standard error: its standard output is the answers'.
        const auto driven =
            logMessages(runUntilTerminated(m_driver, VESTRIL_UI_DRIVER, QProcess::StandardError));
        EXPECT_FALSE(std::filesystem::exists(autostart)) << "the driver leaves the login relaunch out";
        const auto application =
            logMessages(runUntilTerminated(m_application, VESTRIL_PROGRAM, QProcess::StandardOutput));
        EXPECT_TRUE(std::filesystem::exists(autostart)) << "the application relaunches at login by default";

        // The difference is taken in both directions, so a failure lists the surplus messages of
        // either side by name. set_difference needs sorted input, which std::set provides.
        std::vector<std::string> onlyDriven;
        std::set_difference(driven.begin(), driven.end(), application.begin(), application.end(),
                            std::back_inserter(onlyDriven));
        std::vector<std::string> onlyApplication;
        std::set_difference(application.begin(), application.end(), driven.begin(), driven.end(),
                            std::back_inserter(onlyApplication));
        EXPECT_EQ(onlyDriven, std::vector<std::string>{});
        EXPECT_EQ(onlyApplication, std::vector<std::string>{});
        // Two runs that logged nothing would also be equal, so the presence of the first and last
        // message is checked. Looking at the driver's set is enough, since the comparisons above
        // tie the other one to it.
        EXPECT_TRUE(driven.contains("Application did finish launching"));
        EXPECT_TRUE(driven.contains("Application will terminate"));
    }
    EXPECT_GE(server.requests().size(), 2u) << "the launch set's request, once in each run";
}

TEST_F(DriverApplication, MonitorsTriggersTimersPlaceholdersAndInputsRunAsInTheApplication) {
    vestril::api::test::LoopbackServer server([](const vestril::api::test::RecordedRequest&) {
        return vestril::api::test::Reply{
            200, {{"Content-Type", "application/json"}}, R"({"greeting": "hello"})"};
    });
    writeConfiguration(applicationConfiguration(folder(), server.url("/greeting")));
    startDriver();

    // Covers the whole chain: the Launch set sends the request, the loopback server replies, and
    // the reading path stores "hello" in the variable. It is polled because the reply comes some
    // time after the start.
    EXPECT_EQ(waitFor("get GREETING", "hello"), "hello") << "the launch set's request";
    // Opened for appending, so the file grows instead of being replaced, and closed at the end of
    // the statement, so the line is complete on disk before the polling starts.
    std::ofstream(folder() + "/jamf.log", std::ios::app) << jamfLine << "\n";
    EXPECT_EQ(waitFor("get TOOL_INSTALLATION_STATE", "Installed"), "Installed")
        << "a Jamf line appended while running";

    // A separate process fires the trigger. Its exit code says only that the notifier succeeded;
    // the log line below shows that the trigger reached the driver.
    QProcess notifier;
    notifier.start(QStringLiteral(VESK_NOTIFIER), {QStringLiteral("trigger"), QStringLiteral("Hello")});
    ASSERT_TRUE(notifier.waitForFinished(10000));
    EXPECT_EQ(notifier.exitCode(), 0) << notifier.readAllStandardError().toStdString();
    EXPECT_TRUE(waitForLogLine("custom trigger ran")) << "the custom trigger on the driver's bus";

    EXPECT_EQ(ask("set COLOR Blue"), "ok");
    EXPECT_TRUE(waitForLogLine("COLOR is Blue")) << "the Update(COLOR) set";
    // The set fires again and again, so it does no harm if the earlier waits have already read
    // some of its lines.
    EXPECT_TRUE(waitForLogLine("a second went by")) << "the Every(1) set";

    const std::string list = "main-window/root/content/slide-0/container-0/component-0";
    EXPECT_EQ(ask("select " + list + " Green"), "ok");
    // COLOR was Blue until now, so Green can only have come from the selection in the list.
    EXPECT_EQ(waitFor("get COLOR", "Green"), "Green") << "the list's choice";
    EXPECT_EQ(ask("select " + list + " Purple"),
              "error: no item 'Purple' to choose in the list at path '" + list + "'");

    vestril::platform::test::coreApplication();
    // Read in the test's own process, so the expected value follows the machine that runs the
    // test.
    const auto computerName = vestril::platform::HostnamedComputerName().computerName();
    ASSERT_TRUE(computerName.has_value());
    EXPECT_EQ(ask("get DEVICE_NAME"), *computerName);
}

TEST_F(DriverApplication, AButtonsClickRunsItsSetAndFiresItsTriggerInTheApplication) {
    // This test has no server for the request. The launch set still sends it, but nothing below
    // depends on a reply.
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    startDriver();
    const std::string button = "main-window/root/content/slide-0/container-0/component-1";
    // component-1 is the outer view of the button component. The view to click lies within its
    // tree and is found by its name, so the test does not depend on how deeply it is nested.
    const std::string path = pathOfFirst(Json::parse(ask("dump " + button)), "name", "button");
    ASSERT_FALSE(path.empty()) << ask("dump " + button);
    EXPECT_EQ(ask("click " + path), "ok");
    // Both reach the log, in either order and maybe in one read.
    EXPECT_TRUE(waitForLogLines({"button set ran", "custom trigger ran"}))
        << "through the application's dispatcher and action-set manager";
}

TEST_F(DriverApplication, WhatTheApplicationPrintsNeverReachesTheAnswers) {
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    startDriver();
    // Each prints on the application's standard output: a log line with a line break, and the
    // request manager's own line about the endpoint.
    EXPECT_EQ(ask("set COLOR Red"), "ok");
    // Runs the Update(PRINT) set, which sends the request Nowhere and so brings out the complaint
    // about its endpoint.
    EXPECT_EQ(ask("set PRINT now"), "ok");
    // ask takes the next line as the answer, whatever it is. A printed line that strayed into the
    // channel would be read in place of "Red" or "ok" and shift the later answers; the waits give
    // it time to arrive.
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(ask("get COLOR"), "Red");
        EXPECT_EQ(ask("wait 50"), "ok");
    }
    EXPECT_EQ(ask("get PRINT"), "now");
    EXPECT_EQ(ask("quit"), "ok");
    ASSERT_TRUE(m_driver.waitForFinished(10000));
    const std::string printed = m_driver.readAllStandardError().toStdString();
    EXPECT_NE(printed.find("Invalid URL in endpoint not a url"), std::string::npos) << printed;
    EXPECT_NE(printed.find("on a second line"), std::string::npos) << printed;
    // ask has taken one line for each command, so anything left over was not an answer.
    EXPECT_EQ(m_driver.readAllStandardOutput().toStdString(), "")
        << "nothing but answers on the answer channel";
}

TEST_F(DriverApplication, AnswersGoToTheDescriptorGiven) {
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    const std::string answers = folder() + "/answers";
    QProcess shell;
    shell.setProcessEnvironment(environment());
    // The shell opens descriptor 3 on the answers file and then replaces itself with the driver,
    // so the input and the exit code here are the driver's own. Program, configuration and file
    // arrive as $0, $1 and $2 instead of being pasted into the script, which spares quoting them.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -c \"$1\" --answers 3 3>\"$2\""),
                 QStringLiteral(VESTRIL_UI_DRIVER), QString::fromStdString(configuration()),
                 QString::fromStdString(answers)});
    ASSERT_TRUE(shell.waitForStarted(10000));
    // The commands are written in one go, without waiting for answers; they queue up in the pipe
    // until the driver reads them.
    shell.write("set PRINT now\nget PRINT\nquit\n");
    ASSERT_TRUE(shell.waitForFinished(20000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(shell.readAllStandardOutput().toStdString(), "")
        << "the application's output goes to standard error";
    std::ifstream file(answers);
    // One line for each command in the order sent: "ok" for set, "now" for get, "ok" for quit.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "ok\nnow\nok\n");
}

TEST_F(DriverApplication, ALaunchJumpOutOfRangeIsLoggedOnEveryRun) {
    // The launch sets run once the slides exist, as in the application.
    writeConfiguration(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Window</key><dict>" +
        key("OnScreen", "Simple") +
        "</dict><key>Slides</key><array><dict><key>Containers</key><array/></dict><dict><key>Containers</key>"
        "<array/></dict></array><key>ActionSets</key><array>" +
        actionSet("Launch", action("NavigateToSlide", "<key>Offset</key><integer>5</integer>")) +
        "</array></dict></plist>");
    // With two slides the valid indexes are 0 and 1; an offset of 5 from slide 0 leads to 5, so
    // the jump is refused and logged.
    const std::string line = "Slide jump with offset 5 at slide 0 is out of bounds. Slides count: 2.";
    // Repeated because the order of building the slides and running the launch sets is a matter of
    // timing: a launch set that sometimes ran too early could pass a single run.
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        startDriver();
        EXPECT_TRUE(waitForLogLine(line));
        EXPECT_EQ(ask("quit"), "ok");
        // The same QProcess is started again in the next round, and it can't start while its last
        // program is still running.
        ASSERT_TRUE(m_driver.waitForFinished(10000));
    }
}

TEST_F(DriverApplication, AnAlertOpenedDuringAWaitIsAnsweredThroughTheDriver) {
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    startDriver();
    QProcess notifier;
    notifier.start(QStringLiteral(VESK_NOTIFIER), {QStringLiteral("trigger"), QStringLiteral("Ask")});
    ASSERT_TRUE(notifier.waitForFinished(10000));
    // The alert opens while the driver waits, and runs its own event loop.
    EXPECT_EQ(ask("wait 1000"), "ok");
    // The wait above may be too short on a slow machine, so the alert is polled for as well. Its
    // dump is a single tree with "alert" as the path of its top view.
    const Json alert = Json::parse(waitForView("alert"));
    EXPECT_EQ(alert.at("path"), "alert");
    const std::string no = pathOfFirst(alert, "text", "No");
    ASSERT_FALSE(no.empty()) << alert.dump();
    // Without a path, dump gives an array of windows instead of one tree, hence the loop.
    bool listed = false;
    for (const auto& window : Json::parse(ask("dump"))) {
        listed = listed || window.at("path") == "alert";
    }
    EXPECT_TRUE(listed) << "dump lists the alert among the windows";
    EXPECT_EQ(ask("click " + no), "ok");
    // The variable is polled because it need not be set yet when the click is answered. Once it
    // holds "No" the alert must be gone, which the next line checks.
    EXPECT_EQ(waitFor("get ANSWER", "No"), "No");
    EXPECT_EQ(ask("dump alert"), "error: no view at path 'alert'");
}

// Enabled once alerts take the names "alert", "alert-2", ... in the order they open, and no
// longer nest their event loops.
TEST_F(DriverApplication, TwoAlertsAreReachedAsAlertAndAlert2) {
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    startDriver();
    for (int count = 0; count < 2; ++count) {
        QProcess notifier;
        notifier.start(QStringLiteral(VESK_NOTIFIER), {QStringLiteral("trigger"), QStringLiteral("Ask")});
        ASSERT_TRUE(notifier.waitForFinished(10000));
        EXPECT_EQ(ask("wait 500"), "ok");
    }
    // The result is not looked at: if the second alert does not show up in time, the checks below
    // fail.
    waitForView("alert-2");
    std::vector<std::string> paths;
    for (const auto& window : Json::parse(ask("dump"))) {
        paths.push_back(window.at("path"));
    }
    EXPECT_NE(std::find(paths.begin(), paths.end(), "alert"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "alert-2"), paths.end());
    EXPECT_EQ(Json::parse(ask("dump alert-2")).at("path"), "alert-2");
}

TEST_F(DriverApplication, TheApplicationsOwnEndsEndTheDriverAfterItsTerminationSets) {
    struct Case {
        const char* what;
        std::function<void()> end;
    };
    // Makes an action that fires the named trigger when it is called, not when the table is built.
    // The lambda keeps only the pointer, which is fine for string literals.
    const auto trigger = [](const char* name) {
        return [name] {
            QProcess notifier;
            notifier.start(QStringLiteral(VESK_NOTIFIER),
                           {QStringLiteral("trigger"), QString::fromUtf8(name)});
            // Nothing is checked here. A trigger that does not get through shows up as a driver
            // that fails to finish below.
            notifier.waitForFinished(10000);
        };
    };
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    for (const auto& c : std::vector<Case>{
             {"a TerminateApp action", trigger("Finish")},
             {"quit", [this] { EXPECT_EQ(ask("quit"), "ok"); }},
             {"the Quit item", [this] { EXPECT_EQ(ask("menu Vestril/Quit Vestril"), "ok"); }},
             {"its shortcut", [this] { EXPECT_EQ(ask("key main-window Ctrl+Q"), "ok"); }},
             {"Ctrl+C where it was started",
              [this] { ::kill(static_cast<pid_t>(m_driver.processId()), SIGINT); }},
         }) {
        SCOPED_TRACE(c.what);
        startDriver();
        c.end();
        ASSERT_TRUE(m_driver.waitForFinished(20000));
        // Holds for SIGINT too: the driver has to catch it and leave in the ordinary way, since
        // death by the signal would count as a crash.
        EXPECT_EQ(m_driver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_driver.exitCode(), 0);
        // ask reads only standard output, so the log of this run is still unread on standard error
        // and can be taken whole after the end.
        const auto messages = logMessages(m_driver.readAllStandardError().toStdString());
        EXPECT_TRUE(messages.contains("termination set ran"));
        EXPECT_TRUE(messages.contains("Application will terminate"));
    }
}

} // namespace

namespace {

// The nodes of a dump, depth first.
void eachNode(const Json& node, const std::function<void(const Json&)>& visit) {
    // The parent is visited before its children. The tree is a dump taken earlier, so commands
    // that a visit sends to the driver do not disturb the walk.
    visit(node);
    for (const auto& child : node.at("children")) {
        eachNode(child, visit);
    }
}

// On an X server with a window manager only: the faults it shows stay hidden offscreen.
class DriverOnX : public DriverApplication {
protected:
    void SetUp() override {
        // Reads the test's own environment, which environment() passes on, so the driver runs on
        // the same platform that is checked here.
        if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
            GTEST_SKIP() << "runs on an X server only";
        }
        DriverApplication::SetUp();
    }

    // Fills the inputs of the example's slide of inputs with values its validations accept.
    void fillInputs(const std::string& slide) {
        // Each text belongs to the input whose path contains the component's name. The path is
        // searched for it because the line edit itself lies somewhere below the component.
        const std::vector<std::pair<std::string, std::string>> texts{
            {"component-0", "CV-004217"}, {"component-1", "correct horse battery"}};
        eachNode(dump(slide), [&](const Json& node) {
            const std::string path = node.at("path");
            // A component's tree holds several kinds of view. The class decides which command
            // applies, so labels and frames are passed over.
            const std::string type = node.at("class");
            for (const auto& [component, text] : texts) {
                if (type.find("LineEdit") != std::string::npos && path.find(component) != std::string::npos) {
                    EXPECT_EQ(ask("type " + path + " " + text), "ok");
                }
            }
            // The list input's pop-up is a combo box of its own kind.
            if (type.find("ComboBox") != std::string::npos) {
                EXPECT_EQ(ask("select " + path + " Engineering"), "ok");
            }
            if (type.find("CheckBox") != std::string::npos) {
                // A click toggles the box, so this counts on it being unticked when the slide is
                // first shown.
                EXPECT_EQ(ask("click " + path), "ok");
            }
        });
    }

    // The example's slide of installations is mandatory: Next waits until every application its
    // table shows is installed. Their installers report them so, as a script does through the
    // notifier.
    void reportApplicationsInstalled() {
        for (const char* name : {"Google Chrome", "Microsoft Teams", "Slack", "Zoom", "1Password 8"}) {
            QProcess notifier;
            notifier.start(QStringLiteral(VESK_NOTIFIER),
                           {QStringLiteral("monitor"), QString::fromUtf8(name), QStringLiteral("--state"),
                            QStringLiteral("installed")});
            ASSERT_TRUE(notifier.waitForFinished(10000));
            ASSERT_EQ(notifier.exitCode(), 0) << notifier.readAllStandardError().toStdString();
        }
        // Polled, because the notifier ends before the driver has necessarily worked the report
        // into the slide's state.
        EXPECT_EQ(waitFor("get CURRENT_SLIDE_VALID", "true"), "true") << "the installations' slide is valid";
    }

    Json dump(const std::string& path) {
        // The last argument turns parse exceptions off: an "error: " answer gives a discarded
        // value instead. The failure is recorded, and the caller gets a node with the path, an
        // empty class and no children, so eachNode can go on without throwing.
        const Json parsed = Json::parse(ask("dump " + path), nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << path;
        return parsed.is_discarded() ? Json{{"path", path}, {"class", ""}, {"children", Json::array()}}
                                     : parsed;
    }
};

// The example as `make run` prepares it: its images and documents beside it.
TEST_F(DriverOnX, TheExampleWalksThroughEverySlideWithNext) {
    QProcess prepare;
    prepare.start(QStringLiteral(VESTRIL_EXAMPLE_RUN_COPY), {QString::fromStdString(folder())});
    ASSERT_TRUE(prepare.waitForFinished(20000));
    ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    // The helper prints the path of the configuration it has prepared; trimming removes the line
    // break after it.
    std::ifstream example(QString::fromUtf8(prepare.readAllStandardOutput()).trimmed().toStdString());
    ASSERT_TRUE(example.is_open());
    writeConfiguration(std::string{std::istreambuf_iterator<char>(example), {}});
    startDriver();
    std::vector<std::string> problems;
    // Problems are gathered along the way and compared once at the end, so one run reports the
    // faults of all slides it reached. It is called before leaving a slide and once more after the
    // last.
    const auto readLog = [&] {
        for (const auto& line : Json::parse(ask("log"))) {
            const std::string text = line;
            if (text.find("Unable to evaluate") != std::string::npos ||
                text.find("Couldn't retrieve image at") != std::string::npos) {
                problems.push_back(text);
            }
        }
    };
    // The example has five slides.
    const std::string last = "4";
    // Empty at first, so the comparison in the first step can't fail. From then on, the same index
    // twice means that the click on Next had no effect.
    std::string previous;
    // Ten steps are more than five slides need; the bound keeps the walk from going on for good if
    // the slides repeat.
    for (int step = 0; step < 10; ++step) {
        ASSERT_EQ(ask("wait 1500"), "ok") << "the driver ended at step " << step;
        const std::string index = ask("get CURRENT_SLIDE_INDEX");
        ASSERT_NE(index, previous) << "Next did not move on from slide " << index;
        previous = index;
        const std::string slide = "main-window/root/content/slide-" + index;
        const auto shownComponents = [&] {
            int components = 0;
            eachNode(dump(slide), [&](const Json& node) {
                // The path alone is not enough, since views inside a component carry its name in
                // their paths too. Asking for the view's own name as well counts each component
                // once. The comparison adds 1 or 0.
                components += std::string(node.at("path")).rfind("/component-") != std::string::npos &&
                              node.value("name", std::string()).rfind("component-", 0) == 0;
            });
            return components;
        };
        // The live slide is hidden behind the move's pictures until the move ends, which a loaded
        // machine can hold past the wait above.
        int components = 0;
        // The assignment inside the condition keeps the last count for the check below. The bound
        // is 100 waits of 100 ms, about 10 s on top of the wait above.
        pollDriver(m_driver, 100, [&] { return (components = shownComponents()) > 0; });
        EXPECT_GT(components, 0) << "slide " << index << " shows no component";
        if (index == "1") {
            fillInputs(slide);
        }
        if (index == "2") {
            // Before any installer reports, the slide of installations shows its counts filled in.
            eachNode(dump(slide), [&](const Json& node) {
                // A "${" left in a shown text means that a placeholder was not replaced. Views
                // without a text give an empty string and pass.
                const std::string text = node.value("text", std::string());
                EXPECT_EQ(text.find("${"), std::string::npos) << node.at("path") << ": " << text;
            });
            reportApplicationsInstalled();
        }
        readLog();
        if (index == last) {
            break;
        }
        // A missing Next button ends the walk without a failure here; if that happens too early,
        // the comparison with the last index fails.
        if (ask("dump main-window/root/navigation/next").rfind("error: ", 0) == 0) {
            break;
        }
        ASSERT_EQ(ask("click main-window/root/navigation/next"), "ok");
    }
    EXPECT_EQ(previous, last) << "the last slide is reached";
    EXPECT_EQ(ask("wait 500"), "ok") << "the driver still runs";
    // Catches lines that the last slide logged after the previous reading.
    readLog();
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST_F(DriverOnX, GrabTakesWhatTheXServerShowsOverTheWindow) {
    writeConfiguration(applicationConfiguration(folder(), "http://127.0.0.1:9/greeting"));
    startDriver();
    ASSERT_EQ(ask("wait 500"), "ok");
    const std::string alone = folder() + "/alone.png";
    ASSERT_EQ(ask("grab " + alone), "ok");
    QProcess notifier;
    notifier.start(QStringLiteral(VESK_NOTIFIER), {QStringLiteral("trigger"), QStringLiteral("Ask")});
    ASSERT_TRUE(notifier.waitForFinished(10000));
    ASSERT_EQ(ask("wait 1000"), "ok");
    // Makes sure the alert is open before the second picture is taken; without it, the two
    // pictures could be alike merely because the alert was slow.
    waitForView("alert");
    const std::string covered = folder() + "/covered.png";
    ASSERT_EQ(ask("grab " + covered), "ok");
    const QImage before(QString::fromStdString(alone));
    const QImage after(QString::fromStdString(covered));
    // A missing or unreadable file gives a null image. Checking the first is enough, because a
    // null second one would fail the comparison of sizes.
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(after.size(), before.size()) << "the window's area";
    EXPECT_NE(after, before) << "the alert over the window is in the picture";

    const std::string screen = folder() + "/screen.png";
    ASSERT_EQ(ask("grab --screen " + screen), "ok");
    // The size is that of the X server's screen, so the test must run on one set to 1280 by 1024.
    EXPECT_EQ(QImage(QString::fromStdString(screen)).size(), QSize(1280, 1024)) << "the whole screen";
}

} // namespace
