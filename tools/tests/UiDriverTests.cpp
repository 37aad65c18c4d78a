/*
 * Runs the built driver as a child process and checks it from outside: a command goes out, a line
 * comes back, and the tests compare that line as text or parse it as JSON. The fixture gives each
 * of its tests a new folder, a configuration copy in it and a newly started process, so no driver
 * state passes from one test to the next. The test outside the fixture starts its own processes,
 * because it needs starts that fail: a configuration path that does not exist and an unknown
 * option.
 */
#include "Platform/tests/TestSupport.h"
#include "tools/tests/DriverProcess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace {

// The driver, started on the small configuration, as a script drives it: a line out, a line back.
class UiDriver : public testing::Test {
protected:
    void SetUp() override {
        // A skip returns from here before the process is started. The test body is then left out,
        // but TearDown still runs.
        if (!vestril::platform::test::runningAsAdministrator()) {
            GTEST_SKIP() << "the application accepts configuration files of root or an administrator only";
        }
        ASSERT_TRUE(m_folder.isValid());
        // A copy of our own: the checkout's file may be writable by its group, which the
        // application refuses.
        const QString configuration = pathIn("ui-driver.plist");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VESTRIL_UI_DRIVER_CONFIGURATION), configuration));
        // The copy takes over the permissions of its source, so they are set outright: the owner
        // may write, group and others may only read. This has to come before the start, which
        // hands the file to the driver.
        ASSERT_TRUE(QFile::setPermissions(configuration, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup |
                                                             QFileDevice::ReadOther));
        m_driver.setProgram(QStringLiteral(VESTRIL_UI_DRIVER));
        m_driver.setArguments({QStringLiteral("-c"), configuration});
        // Log text on standard error stays apart from standard output, so it cannot land inside an
        // answer.
        m_driver.setProcessChannelMode(QProcess::SeparateChannels);
        m_driver.start();
        ASSERT_TRUE(m_driver.waitForStarted(10000));
    }

    void TearDown() override {
        // A test that ended the driver itself, or was skipped, has nothing to stop here. After a
        // failed assertion the process may still run, so it is killed and waited for.
        if (m_driver.state() != QProcess::NotRunning) {
            m_driver.kill();
            m_driver.waitForFinished(5000);
        }
    }

    // Sends one command and gives the line it answers.
    std::string ask(const std::string& command) {
        return vestril::uidriver::test::askDriver(m_driver, command);
    }

    QString pathIn(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    // Declared before the process so that it is destroyed after it: the folder is removed once the
    // driver is gone.
    QTemporaryDir m_folder;
    QProcess m_driver;
};

TEST_F(UiDriver, DumpsTheWindowGrabsItAndQuits) {
    // The first slide is selected on the next turn of the event loop.
    ASSERT_EQ(ask("wait 100"), "ok");
    const auto windows = nlohmann::json::parse(ask("dump"));
    ASSERT_TRUE(windows.is_array());
    ASSERT_EQ(windows.size(), 1u);
    const auto& root = windows.at(0);
    EXPECT_EQ(root.at("name"), "main-window");
    EXPECT_EQ(root.at("path"), "main-window");
    EXPECT_EQ(root.at("class"), "QMainWindow");
    // The configured minimum size is the content's; a menu inside the window sits above it.
    const auto content = nlohmann::json::parse(ask("dump main-window/root"));
    // The height above the content is read from the answer, not fixed. With a menu of 22, the
    // content is [0, 22, 640, 480] and the window [0, 0, 640, 502]; with none inside the window,
    // both start at 0.
    const int menu = content.at("frame").at(1).get<int>();
    EXPECT_EQ(content.at("frame"), nlohmann::json::parse("[0, " + std::to_string(menu) + ", 640, 480]"));
    EXPECT_EQ(root.at("frame"), nlohmann::json::parse("[0, 0, 640, " + std::to_string(480 + menu) + "]"));
    EXPECT_EQ(root.at("visible"), true);
    EXPECT_EQ(root.at("enabled"), true);
    EXPECT_EQ(root.at("text"), "Vestril") << "the window's title";
    EXPECT_FALSE(root.at("children").empty()) << "the main menu and the content";
    // With a path the answer is the view's object itself, not an array around it.
    EXPECT_EQ(nlohmann::json::parse(ask("dump main-window")), root) << "the same view by its path";

    QImage picture;
    std::set<QRgb> colours;
    // An ASSERT in here leaves only the lambda, so callers must look at HasFatalFailure. Each call
    // starts the colours afresh and samples every second pixel both ways, a quarter of the
    // picture.
    const auto grab = [&] {
        ASSERT_EQ(ask("grab " + pathIn("window.png").toStdString()), "ok");
        picture = QImage(pathIn("window.png"));
        ASSERT_FALSE(picture.isNull());
        colours.clear();
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2) {
                colours.insert(picture.pixel(x, y));
            }
        }
    };
    // On X the picture is what the server shows, which a loaded machine can leave blank for a
    // while after the window is mapped.
    vestril::uidriver::test::pollDriver(m_driver, 50, [&] {
        // A failed grab ends the polling at once instead of being repeated. If the picture merely
        // stays blank, the colour count checked below reports it.
        grab();
        return HasFatalFailure() || colours.size() > 1;
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(picture.size(), QSize(640, 480 + menu));
    EXPECT_GT(colours.size(), 1u) << "not blank: the window is drawn with its menu";
    EXPECT_EQ(colours.count(qRgba(0, 0, 0, 0)), 0u) << "painted everywhere";

    EXPECT_EQ(ask("quit"), "ok");
    ASSERT_TRUE(m_driver.waitForFinished(10000));
    EXPECT_EQ(m_driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_driver.exitCode(), 0);
}

TEST_F(UiDriver, AnErrorIsOneLineAndTheDriverGoesOn) {
    // The order matters, as all exchanges go to one process: GREETING is set before it is read,
    // and the refused "log now" must leave the lines that the later "log" looks for.
    const std::vector<std::pair<std::string, std::string>> exchanges{
        {"fly away", "error: unknown command 'fly'"},
        {"dump main-window/nowhere", "error: no view at path 'main-window/nowhere'"},
        {"click nowhere", "error: no view at path 'nowhere'"},
        {"type main-window/field Ada", "error: no view at path 'main-window/field'"},
        {"type main-window Ada", "error: the view at path 'main-window' takes no text"},
        {"post somethingElse", "error: unknown notification 'somethingElse'"},
        {"post willNavigateToPreviousSlideNotification", "ok"},
        {"get NOT_SET", "error: no variable 'NOT_SET'"},
        {"set GREETING Hello there", "ok"},
        {"get GREETING", "Hello there"},
        {"appearance grey", "error: appearance needs dark or light"},
        {"wait soon", "error: wait needs MS, a number of milliseconds from 0 to 600000"},
        {"wait 20", "ok"},
        {"grab", "error: grab needs a FILE"},
        {"grab /nonexistent-folder/picture.png",
         "error: cannot write a picture to '/nonexistent-folder/picture.png'"},
        {"grab --screen", "error: grab needs a FILE"},
        {"select main-window Red", "error: the view at path 'main-window' holds no single list"},
        {"select main-window", "error: select needs a PATH and a TEXT"},
        {"key main-window NotAKey", "error: no key sequence 'NotAKey'"},
        {"key main-window/nowhere Return", "error: no view at path 'main-window/nowhere'"},
        {"log now", "error: log takes no arguments"},
        {"", "error: empty command"},
    };
    for (const auto& [command, expected] : exchanges) {
        EXPECT_EQ(ask(command), expected) << command;
    }
    const auto lines = nlohmann::json::parse(ask("log"));
    ASSERT_TRUE(lines.is_array());
    bool logged = false;
    for (const auto& line : lines) {
        // Only the end of the line is compared, so whatever the log puts before the message does
        // not matter.
        logged = logged || line.get<std::string>().ends_with(
                               "Successfully added a new variable [ GREETING: 'Hello there' ]");
    }
    EXPECT_TRUE(logged) << lines.dump();
    EXPECT_EQ(ask("log"), "[]") << "only the lines since the last log";
    EXPECT_EQ(ask("click main-window"), "ok");
}

TEST_F(UiDriver, TheEndOfTheInputEndsTheDriver) {
    // The driver sees the end of its standard input without having been sent "quit", and must
    // still exit with 0.
    m_driver.closeWriteChannel();
    ASSERT_TRUE(m_driver.waitForFinished(10000));
    EXPECT_EQ(m_driver.exitCode(), 0);
}

} // namespace

namespace {

TEST(UiDriverCommandLine, AConfigurationThatDoesNotLoadShowsTheFatalAlertWhichTheDriverAnswers) {
    QProcess driver;
    driver.start(QStringLiteral(VESTRIL_UI_DRIVER),
                 {QStringLiteral("-c"), QStringLiteral("/nonexistent/Vestril.plist")});
    ASSERT_TRUE(driver.waitForStarted(10000));
    // The alert runs its own event loop inside the start; the driver answers there.
    const auto windows = nlohmann::json::parse(vestril::uidriver::test::askDriver(driver, "dump"));
    ASSERT_EQ(windows.size(), 1u) << windows.dump();
    EXPECT_EQ(windows.at(0).at("class"), "QMessageBox");
    std::string quit;
    // Walks the alert's tree with a stack of views still to visit, until one has the text "Quit".
    // Its path is taken from the dump, so the test does not depend on how the message box nests
    // its buttons.
    std::vector<nlohmann::json> views{windows.at(0)};
    while (!views.empty() && quit.empty()) {
        // A copy, since pop_back destroys the element.
        const auto view = views.back();
        views.pop_back();
        if (view.at("text") == "Quit") {
            quit = view.at("path");
        }
        for (const auto& child : view.at("children")) {
            views.push_back(child);
        }
    }
    ASSERT_FALSE(quit.empty()) << windows.dump();
    EXPECT_EQ(vestril::uidriver::test::askDriver(driver, "click " + quit), "ok");
    ASSERT_TRUE(driver.waitForFinished(10000));
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.exitCode(), 0) << "as the application ends after its fatal alert";
    EXPECT_TRUE(driver.readAllStandardError().contains("A problem occurred while retrieving configuration"))
        << "the application's log on standard error";

    QProcess usage;
    usage.start(QStringLiteral(VESTRIL_UI_DRIVER), {QStringLiteral("--frobnicate")});
    // No command is sent: the unknown option alone must end the process.
    ASSERT_TRUE(usage.waitForFinished(10000));
    EXPECT_EQ(usage.exitCode(), 64);
}

} // namespace
