/*
 * Runs the built program as a child process on small generated property lists and judges it by its
 * merged log output, its exit status and, in places, its memory maps or a pipe. A test builds its
 * configuration text, hands it to a process wrapper that writes it into a temporary folder, starts
 * the program, waits for a log line, sends a signal, collects the exit status and then checks that
 * the expected lines came in order. Output gathers in the wrapper as it is waited for, and
 * finishing adds the rest, so order checks belong after the program has ended. One test also puts
 * a private D-Bus daemon with mute services in place of both buses.
 */
#include "Configuration/Loading/LoadConfiguration.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril {
namespace {

using namespace std::chrono_literals;

std::string file(const std::string& keys, const std::string& onScreen = "Simple") {
    // The keys go in as they are, after Window and Slides in the root dictionary, so a caller
    // passes complete key and value elements and text that needs no XML escaping. An empty string
    // leaves just one slide without containers.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>" +
           onScreen +
           "</string></dict>"
           "<key>Slides</key><array><dict><key>Containers</key><array/></dict></array>" +
           keys + "</dict></plist>";
}

// Runs the program on a configuration file of its own folder, on the test's platform (offscreen or
// its X server), with a home of its own; alerts are answered.
class VestrilProgram {
public:
    explicit VestrilProgram(const std::string& configuration) {
        m_configuration = m_folder.path() / "Setup.plist";
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its mode is set and the program reads it. The explicit mode makes the
        // result independent of the umask.
        std::ofstream(m_configuration) << configuration;
        ::chmod(m_configuration.c_str(), 0644);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = QString::fromStdString((m_folder.path() / "home").string());
        environment.insert(QStringLiteral("HOME"), home);
        // Set along with HOME, because an XDG_CONFIG_HOME inherited from the test's environment
        // would otherwise take precedence over the new home.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("VESTRIL_TEST_ANSWER_ALERTS"), QStringLiteral("300"));
        m_process.setProcessEnvironment(environment);
        // Standard error joins standard output in one stream, so a single search covers both and
        // the order of lines can be checked across them.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }

    const std::filesystem::path& folder() const { return m_folder.path(); }

    // Call this before start(): a process takes its environment when it is launched, and later
    // changes do not reach it.
    void setEnvironment(const QString& name, const QString& value) {
        QProcessEnvironment environment = m_process.processEnvironment();
        environment.insert(name, value);
        m_process.setProcessEnvironment(environment);
    }
    const std::filesystem::path& configuration() const { return m_configuration; }

    void start() {
        m_process.start(QString::fromUtf8(std::getenv("VESTRIL_PROGRAM")),
                        {QStringLiteral("-c"), QString::fromStdString(m_configuration.string())});
        // A failed assertion returns from start() only, not from the test. A test that then calls
        // waitForOutput() still stops soon, since that gives false for a process that is not
        // running.
        ASSERT_TRUE(m_process.waitForStarted());
    }

    // Waits until the output holds the text.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = 20s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            // New output is added to all that came before and the whole is searched, so a text
            // split over two reads is found, and so is one that arrived during an earlier wait.
            // Reading comes before the look at the state, so the last words of a program that has
            // just ended still count.
            m_output += m_process.readAll().toStdString();
            if (m_output.find(text) != std::string::npos) {
                return true;
            }
            if (m_process.state() == QProcess::NotRunning) {
                return false;
            }
            // Waits in slices of at most 100 ms, so that the deadline and the process state are
            // looked at again even when the program prints nothing.
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

    // The files the process has mapped, as /proc lists them.
    std::string mappedFiles() const {
        // Needs the process to be alive, as its /proc entry goes away with it; call this before
        // sending the signal that ends it.
        std::ifstream maps("/proc/" + std::to_string(m_process.processId()) + "/maps");
        return std::string(std::istreambuf_iterator<char>(maps), {});
    }

    // The exit status once it has ended (-1 when it did not end in time or crashed).
    int finish(std::chrono::milliseconds timeout = 20s) {
        const bool ended = m_process.waitForFinished(static_cast<int>(timeout.count()));
        m_output += m_process.readAll().toStdString();
        if (!ended) {
            // The second wait lets the killed process be reaped, so none is left running after a
            // timeout.
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        // An exit code means something only after a normal exit. As exit codes on Linux run from 0
        // to 255, -1 cannot be mistaken for one.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    const std::string& output() const { return m_output; }

private:
    // Declared before m_process and so destroyed after it: QProcess's destructor kills a program
    // that is still running while the folder object still exists.
    platform::test::TemporaryFolder m_folder;
    std::filesystem::path m_configuration;
    QProcess m_process;
    std::string m_output;
};

// Whether the texts appear in the output in this order.
testing::AssertionResult inOrder(const std::string& output, const std::vector<std::string>& texts) {
    std::size_t position = 0;
    for (const auto& text : texts) {
        const auto found = output.find(text, position);
        if (found == std::string::npos) {
            return testing::AssertionFailure() << "missing, or out of order: \"" << text << "\"\n" << output;
        }
        // The search goes on behind the match, so one piece of output cannot serve two expected
        // texts: for "ab" then "b" in the output "ab", the position becomes 2 and "b" is reported
        // missing. Other output may stand between the texts.
        position = found + text.size();
    }
    return testing::AssertionSuccess();
}

// Tests append these to their own expected lines, which makes inOrder() require that a script's
// output, a warning or an error is logged before the termination lines.
const std::vector<std::string> terminationLines{"Application will terminate", std::string(81, '-') + "\n",
                                                "> -\n"};

class VestrilProgramTest : public testing::Test {
protected:
    void SetUp() override {
        platform::test::coreApplication();
        // Skipping in SetUp keeps the test body from running. The configuration files are written
        // by the test process and so belong to its user, which is why the rights of that user
        // decide.
        if (!platform::test::runningAsAdministrator()) {
            GTEST_SKIP() << "the application accepts configuration files of root or an administrator only";
        }
    }
};

TEST_F(VestrilProgramTest, AFileThatDoesNotDecodeShowsTheAlertAndExitsWithStatusZero) {
    VestrilProgram program(file("<key>Navigation</key><string>wrong</string>"));
    // Loads the same file in the test process to get the error, so the expected alert text follows
    // the decoder's own wording instead of repeating it here.
    const auto expected = config::loadConfiguration(program.configuration());
    ASSERT_FALSE(expected);
    program.start();
    EXPECT_EQ(program.finish(), 0);
    EXPECT_TRUE(inOrder(program.output(), {"Successfully retrieved configuration file content",
                                           "A problem occurred while retrieving configuration: " +
                                               expected.error().description() + "\n"}));
    EXPECT_EQ(program.output().find("Application did finish launching"), std::string::npos);
}

TEST_F(VestrilProgramTest, AValidFileStartsInOrderAndSigtermTerminatesWithTheTerminationLines) {
    VestrilProgram program(file("<key>AppTermination</key><dict><key>RelaunchAtLogin</key><false/></dict>"));
    program.start();
    ASSERT_TRUE(program.waitForOutput("Application did finish launching")) << program.output();
    program.signal(SIGTERM);
    EXPECT_EQ(program.finish(), 0);
    std::vector<std::string> lines{"Found configuration file at " + program.configuration().string(),
                                   "Retrieving configuration file content...",
                                   "Successfully retrieved configuration file content",
                                   "Decoding configuration file...",
                                   "Successfully decoded configuration file",
                                   "Application did finish launching"};
    lines.insert(lines.end(), terminationLines.begin(), terminationLines.end());
    EXPECT_TRUE(inOrder(program.output(), lines));
}

TEST_F(VestrilProgramTest, TheTerminationScriptIsLaunchedWaitedForAndItsOutputLogged) {
    platform::test::TemporaryFolder scripts;
    const auto script = scripts.path() / "complete.sh";
    // The pause comes before the echo, so the echoed text can be in the log only if the program
    // waited for the script to end; one that merely launched it would have nothing to show yet.
    std::ofstream(script) << "#!/bin/sh\nsleep 0.5\necho finished onboarding\n";
    ::chmod(script.c_str(), 0755);
    VestrilProgram program(file(
        "<key>AppTermination</key><dict><key>CompleteInstallationScriptPath</key><string>" + script.string() +
        "</string><key>WaitForTerminationScriptExecution</key><true/>"
        "<key>RelaunchAtLogin</key><false/></dict>"));
    program.start();
    ASSERT_TRUE(program.waitForOutput("Application did finish launching")) << program.output();
    program.signal(SIGTERM);
    EXPECT_EQ(program.finish(), 0);
    std::vector<std::string> lines{
        "Launching script at '" + script.string() + "'\n", "Waiting for script to complete...",
        "Executed script at '" + script.string() + "' with following output:\nfinished onboarding\n"};
    lines.insert(lines.end(), terminationLines.begin(), terminationLines.end());
    EXPECT_TRUE(inOrder(program.output(), lines));
}

TEST_F(VestrilProgramTest, AMissingOrEmptyScriptPathGivesItsWarning) {
    const std::string missing = "/nonexistent/vestril/complete.sh";
    // Each case gets a program and folder of its own. Both must still end with status 0 and the
    // termination lines: a script that cannot be run gives a warning and does not stop the
    // termination.
    for (const auto& [path, warning] : std::vector<std::pair<std::string, std::string>>{
             {missing, "No termination script at path '" + missing + "'"},
             {"", "Empty termination script path"}}) {
        VestrilProgram program(
            file("<key>AppTermination</key><dict><key>CompleteInstallationScriptPath</key><string>" + path +
                 "</string><key>RelaunchAtLogin</key><false/></dict>"));
        program.start();
        ASSERT_TRUE(program.waitForOutput("Application did finish launching")) << program.output();
        program.signal(SIGTERM);
        EXPECT_EQ(program.finish(), 0);
        std::vector<std::string> lines{warning};
        lines.insert(lines.end(), terminationLines.begin(), terminationLines.end());
        EXPECT_TRUE(inOrder(program.output(), lines));
    }
}

TEST_F(VestrilProgramTest, AQuitRequestSkipsATerminationSetWhoseConditionFailsAndLogsTheError) {
    VestrilProgram program(
        file("<key>AppTermination</key><dict><key>RelaunchAtLogin</key><false/></dict>"
             "<key>ActionSets</key><array><dict><key>Type</key><string>Parallel</string>"
             "<key>Condition</key><string>UNDEFINED_STEP == 'done'</string>"
             "<key>Triggers</key><array><string>Termination</string></array><key>Actions</key><array><dict>"
             "<key>Type</key><string>Log</string><key>Message</key><string>bye</string></dict></array></"
             "dict></array>"));
    program.start();
    ASSERT_TRUE(program.waitForOutput("Application did finish launching")) << program.output();
    // Ctrl+C where it was started: the person's quit request, through the quit gate.
    program.signal(SIGINT);
    EXPECT_EQ(program.finish(), 0);
    // The name of the undefined variable is enough to recognise the logged error. It must come
    // before the termination lines, and the exit status must be 0, so the failing condition does
    // not hold up the quit.
    std::vector<std::string> lines{"UNDEFINED_STEP"};
    lines.insert(lines.end(), terminationLines.begin(), terminationLines.end());
    EXPECT_TRUE(inOrder(program.output(), lines));
}

TEST_F(VestrilProgramTest, ServiceManagementOptionsEndWithStatusOneWithoutAWindowSystem) {
    VestrilProgram program(file(""));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // This program object is never started; it lends its folder, which holds the configuration
    // file and no executables, as the whole PATH, so no tool can be found by name. A separate
    // QProcess is used because start() passes "-c" and a file.
    environment.insert(QStringLiteral("PATH"), QString::fromStdString(program.folder().string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(std::getenv("VESTRIL_PROGRAM")),
                  {QStringLiteral("-h"), QStringLiteral("unknown")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
}

// Takes every call and never answers.
class Silence : public QDBusVirtualObject {
public:
    // Returning true tells Qt that the call was handled. With false, Qt would send the caller an
    // error reply, and the caller would no longer be left waiting.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
    QString introspect(const QString&) const override { return {}; }
};

// A private bus (serving as both the session and the system bus) on which the names belong to this
// process, which takes every call to them and never answers.
class NeverAnsweringBus {
public:
    explicit NeverAnsweringBus(const std::vector<const char*>& names) {
        // Nothing is started on demand: a name is there, silent, or not there at all.
        const auto configuration = m_folder.path() / "bus.conf";
        std::ofstream(configuration)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
               "<busconfig><type>session</type><listen>unix:dir="
            << m_folder.path().string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
               "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
               "</policy></busconfig>";
        // With --nofork the daemon stays the direct child that the destructor can kill. The daemon
        // picks the socket's name inside the folder itself, so the address has to be read from
        // what --print-address writes.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + QString::fromStdString(configuration.string()),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000)) {
            return;
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
        // SubPath makes the object take calls to every path below the root as well. It is
        // registered before the names are claimed, so a call to one of them does not meet a path
        // without an object and get an error back.
        bus.registerVirtualObject(QStringLiteral("/"), &m_silence, QDBusConnection::SubPath);
        m_owned = bus.isConnected();
        for (const char* name : names) {
            // One name that cannot be taken turns the flag false, skips the remaining names and
            // makes address() empty, which the test reports before it starts the program.
            m_owned = m_owned && bus.registerService(QString::fromLatin1(name));
        }
    }

    ~NeverAnsweringBus() {
        // The connection is closed while the daemon and m_silence still exist. Its name is one per
        // process, so two of these buses cannot live at the same time.
        QDBusConnection::disconnectFromBus(connectionName);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // The bus's address once it runs and the names are taken, else empty.
    QString address() const { return m_owned ? m_address : QString(); }

private:
    static inline const QString connectionName = QStringLiteral("never-answering");
    platform::test::TemporaryFolder m_folder;
    QProcess m_daemon;
    Silence m_silence;
    QString m_address;
    bool m_owned = false;
};

TEST_F(VestrilProgramTest, TheWindowAppearsWithinASecondWhenTheBusNeverAnswers) {
    // Every name the application asks of on either bus.
    NeverAnsweringBus bus({"org.freedesktop.login1", "org.freedesktop.portal.Desktop",
                           "org.freedesktop.ScreenSaver", "org.freedesktop.Notifications",
                           "org.freedesktop.hostname1"});
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    VestrilProgram program(file("<key>AppTermination</key><dict><key>RelaunchAtLogin</key><false/></dict>"));
    program.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program.setEnvironment(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    int paint[2];
    ASSERT_EQ(::pipe(paint), 0);
    // The program inherits the write end, since pipe() sets no close-on-exec flag, and learns its
    // number from the environment.
    program.setEnvironment(QStringLiteral("VESTRIL_FIRST_PAINT_FD"), QString::number(paint[1]));

    const auto started = std::chrono::steady_clock::now();
    program.start();
    ::close(paint[1]);
    // The test's own write end is closed by now, so the program's is what keeps the pipe open. If
    // the program ends without painting, poll() returns at once for the hang-up, read() gives 0
    // and paintedLine is false, without the 20 seconds passing.
    pollfd painted{paint[0], POLLIN, 0};
    const bool answered = ::poll(&painted, 1, 20000) == 1;
    // Taken before the program is ended, so the time runs from just before the launch to the first
    // paint. The long poll limit lets a slow window fail with its measured time rather than as one
    // that never painted.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    char line[16] = {};
    // Reads at most 15 bytes into the zeroed buffer of 16, so the text stays terminated for the
    // comparison.
    const bool paintedLine = answered && ::read(paint[0], line, sizeof line - 1) > 0;
    ::close(paint[0]);
    // The program is ended before the assertions: a failed ASSERT leaves the test at once, and
    // finish() has then already gathered the full output for the message.
    program.signal(SIGTERM);
    program.finish();

    ASSERT_TRUE(paintedLine) << "the window never painted\n" << program.output();
    EXPECT_STREQ(line, "painted\n");
    EXPECT_LT(elapsed, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
                           << " ms\n"
                           << program.output();
}

TEST_F(VestrilProgramTest, AConfigurationWithoutMediaOrRequestsMapsNoneOfTheirLibraries) {
    VestrilProgram program(file("<key>AppTermination</key><dict><key>RelaunchAtLogin</key><false/></dict>"));
    program.start();
    // Logged once the window is shown.
    ASSERT_TRUE(program.waitForOutput("Application did finish launching")) << program.output();
    const std::string maps = program.mappedFiles();
    program.signal(SIGTERM);
    program.finish();
    // The names are sought as parts of the mapped paths, so the folder and version suffix of a
    // library do not matter, and "libvestril-" covers each library whose name starts that way.
    for (const char* library :
         {"libQt6WebEngineCore", "libQt6Pdf", "libpoppler", "libQt6Multimedia", "libvestril-", "libcurl"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped\n" << program.output();
    }
}

} // namespace
} // namespace vestril
