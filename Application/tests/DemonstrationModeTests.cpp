/*
 * Runs the install-log simulators with short timings and checks the lines they write, the messages
 * they log and how they end. The fixture holds a message recorder and a temporary folder for the
 * log files. A test starts a simulator, checks what is there at once, then polls until an expected
 * message or line turns up before it reads the rest. The App Store simulator writes no log file
 * here and is stepped by hand through tick(). The last test drives several simulators together
 * through their manager.
 */
#include "Application/Monitoring/MonitorSimulationManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Application/tests/TestApplication.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using Installer = config::MonitorAppInstaller;

// A file that cannot be opened gives an empty list, just as an empty file does, so a test that
// cares about the difference checks for the file separately.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    // Text after the last line break still counts: "a\nb" gives two lines, as does "a\nb\n".
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

class DemonstrationModeTest : public testing::Test {
protected:
    // Runs after the members are built and before the test body, so the application is asked for
    // before any simulator exists.
    void SetUp() override { test::guiApplication(); }

    std::vector<std::string> messages() const { return test::messagesOf(recorder); }
    // Compares whole messages, so spacing and punctuation count. The copy in all is needed because
    // messages() returns a new vector with each call, and iterators from two calls must not be
    // compared.
    bool logged(const std::string& message) const {
        const auto all = messages();
        return std::ranges::find(all, message) != all.end();
    }

    test::LogRecorder recorder;
    // The simulators are locals of the test bodies, so they are released before this folder goes
    // with the fixture.
    testsupport::TemporaryFolder folder{"vestril-demo"};
    SimulationTiming timing{40ms, 15ms, 20ms};
};

TEST_F(DemonstrationModeTest, JamfLinesAlternateWithAdjustedNamesThenTheSimulationEnds) {
    // Two names, one without and one with an extension: "Firefox" comes out as
    // Firefox-v2.10.4.pkg, while "Tool.pkg" stays as it is.
    auto simulator = std::make_shared<JamfInstallationSimulator>(
        std::vector<std::string>{"Firefox", "Tool.pkg"}, folder.path(), timing);
    const auto path = simulator->logFilePath();
    EXPECT_EQ(path, JamfInstallationSimulator::logPath(folder.path())) << "one path per process";
    EXPECT_TRUE(std::regex_match(path, std::regex(".*/Vestril\\.Jamf\\.[0-9A-F-]{36}\\.log")));
    // The log is there, still empty, before the simulation starts, so a reader can open it
    // beforehand.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(linesOf(path).empty());
    simulator->startSimulation();
    // Read without waiting, which shows that startSimulation() itself writes the first line.
    auto lines = linesOf(path);
    ASSERT_EQ(lines.size(), 1u) << "the first line is written at once";
    EXPECT_TRUE(std::regex_match(lines[0],
                                 std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                            "ZKTarvo Installing Firefox-v2\\.10\\.4\\.pkg\\.\\.\\.")))
        << lines[0];
    EXPECT_TRUE(logged("Started install log simulation for Jamf"));
    // The two spaces before "ended" belong to the message. Waiting for it ensures that the log is
    // complete: two names with two lines each make four.
    ASSERT_TRUE(test::waitUntil([&] { return logged("Install log simulation for Jamf  ended"); }));
    lines = linesOf(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[1].ends_with(" ZKTarvo Successfully installed Firefox-v2.10.4.pkg."));
    EXPECT_TRUE(lines[2].ends_with(" ZKTarvo Installing Tool.pkg..."));
    EXPECT_TRUE(lines[3].ends_with(" ZKTarvo Successfully installed Tool.pkg."));
    EXPECT_TRUE(logged("Jamf  simulation: " + lines[3] + "\n"));
    // This drops the test's reference. If a pending timer kept the simulator alive, the file would
    // still be there and the next check would fail.
    simulator.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "released, its file is deleted";
}

TEST_F(DemonstrationModeTest, IntuneAndManagedLineForms) {
    auto intune = std::make_shared<IntuneInstallationSimulator>(std::vector<std::string>{"Word"},
                                                                folder.path(), timing);
    auto managed = std::make_shared<ManagedInstallationSimulator>(std::vector<std::string>{"Tool"},
                                                                  folder.path(), timing);
    intune->startSimulation();
    managed->startSimulation();
    // Intune was started first with the same timing and also has one name, so the end of the later
    // simulation is taken to cover both.
    ASSERT_TRUE(test::waitUntil([&] { return logged("Install log simulation for Managed  ended"); }));
    const auto intuneLines = linesOf(intune->logFilePath());
    ASSERT_EQ(intuneLines.size(), 2u);
    // The milliseconds follow a colon, not a point. The policy ID is the same in both lines, with
    // the application name after it.
    EXPECT_TRUE(std::regex_match(
        intuneLines[0],
        std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} Starting app binary "
                   "download for mac app policy\\. PolicyID: e7d702d3-a5b5-4673-8f86-5e5e061adbb9, "
                   "AppName: Word")))
        << intuneLines[0];
    EXPECT_TRUE(intuneLines[1].ends_with(
        " Successfully installed all apps PolicyID: e7d702d3-a5b5-4673-8f86-5e5e061adbb9, AppName: Word"));
    const auto managedLines = linesOf(managed->logFilePath());
    ASSERT_EQ(managedLines.size(), 2u);
    EXPECT_TRUE(std::regex_match(
        managedLines[1], std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2} Managed simulation: Received monitor update "
                                    "notification\\. \\[ name: Tool, state: installed \\]")))
        << managedLines[1];
}

TEST_F(DemonstrationModeTest, AirWatchWritesTwoLogsTheInstalledOneLater) {
    auto simulator = std::make_shared<AirWatchInstallationSimulator>(std::vector<std::string>{"Tool"},
                                                                     folder.path(), timing);
    // Both paths come from static functions of the folder, so they can be worked out without
    // asking the simulator.
    const auto installing = AirWatchInstallationSimulator::installingLogPath(folder.path());
    const auto installed = AirWatchInstallationSimulator::installedLogPath(folder.path());
    EXPECT_TRUE(installing.ends_with("-ManagedSoftwareUpdate.log"));
    EXPECT_TRUE(installed.ends_with("-Install.log"));
    simulator->startSimulation();
    // The start fills the first log alone; the second gets its line later, which the wait below
    // covers.
    ASSERT_EQ(linesOf(installing).size(), 1u);
    EXPECT_TRUE(linesOf(installed).empty());
    EXPECT_TRUE(
        std::regex_match(linesOf(installing)[0],
                         std::regex("[A-Z][a-z]{2} [0-9]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4} "
                                    "Downloading Tool\\.dmg\\.\\.\\.")));
    ASSERT_TRUE(test::waitUntil([&] { return linesOf(installed).size() == 1; }));
    EXPECT_TRUE(linesOf(installed)[0].ends_with(" Install of Tool: SUCCESSFUL"));
    EXPECT_TRUE(logged("Started install log simulation for AirWatch"));
    ASSERT_TRUE(
        test::waitUntil([&] { return logged("Install log simulation for AirWatch Installed ended"); }));
    // One simulator owns both files, so a single release removes both.
    simulator.reset();
    EXPECT_FALSE(std::filesystem::exists(installing));
    EXPECT_FALSE(std::filesystem::exists(installed));
}

TEST_F(DemonstrationModeTest, AppStoreListingDownloadsThenInstallsEachApplication) {
    auto simulator =
        std::make_shared<AppStoreInstallationSimulator>(std::vector<std::string>{"A", "B"}, timing);
    simulator->startSimulation();
    EXPECT_TRUE(simulator->appNamesInAppDirectory().empty());
    std::vector<std::vector<std::string>> listings;
    // Each application takes two ticks, one to appear as a download and one to become an app. Two
    // applications need four; the fifth changes nothing in the listing but ends the simulation.
    // The path passed in does not have to exist.
    for (int step = 0; step < 5; ++step) {
        simulator->tick();
        listings.push_back(*simulator->applicationEntries("/anywhere"));
    }
    using Listing = std::vector<std::string>;
    EXPECT_EQ(listings, (std::vector<Listing>{{"A.appdownload"},
                                              {"A.app"},
                                              {"A.app", "B.appdownload"},
                                              {"A.app", "B.app"},
                                              {"A.app", "B.app"}}));
    // The full log is compared, so the order counts and a second "ended" message would fail.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Started System installation simulation",
                                                    "App Store installation simulation installing A...",
                                                    "App Store installation simulation installed A.",
                                                    "App Store installation simulation installing B...",
                                                    "App Store installation simulation installed B.",
                                                    "System installation simulation ended"}));
    // This run is left to its own timing. The earlier one ended with two applications, so a size
    // of one shows that the restart cleared them.
    simulator->startSimulation();
    ASSERT_TRUE(test::waitUntil([&] { return simulator->appNamesInAppDirectory().size() == 1; }));
}

TEST_F(DemonstrationModeTest, UnwritableLogIsAWarningAndLinesAreStillTimed) {
    // The folder "missing" is not created, so the log cannot be opened.
    auto simulator =
        std::make_shared<LogSimulator>((folder.path() / "missing" / "x.log").string(), Installer::managed,
                                       std::vector<std::string>{"Tool"}, timing);
    simulator->startSimulation();
    // The warning has to come before any other message, and the line must still be produced in
    // memory although the file cannot take it.
    EXPECT_EQ(messages().front(), "Managed log simulation: can't write at path: " +
                                      (folder.path() / "missing" / "x.log").string());
    EXPECT_EQ(simulator->simulationLines().size(), 1u);
}

TEST_F(DemonstrationModeTest, ManagerBuildsOneSimulatorPerUsedKindAndRestartsFromTheStart) {
    ContentManager store;
    ApplicationMonitors monitors;
    // Three monitors of two kinds: A and B share one simulator and C gets the other.
    for (const auto& [name, installer] : std::vector<std::pair<std::string, Installer>>{
             {"A", Installer::jamf}, {"B", Installer::jamf}, {"C", Installer::system}}) {
        monitors.push_back(std::make_shared<Monitors::Application>(test::appItem(name, installer), store));
    }
    MonitorSimulationManager manager(folder.path(), timing);
    // Has to be set before setupSimulators(), which chooses the simulators from these monitors.
    manager.monitors.overrideValue = monitors;
    manager.setupSimulators();
    ASSERT_EQ(manager.simulators().size(), 2u);
    EXPECT_TRUE(manager.appStoreSimulator());
    EXPECT_EQ(std::dynamic_pointer_cast<JamfInstallationSimulator>(manager.simulators().at(Installer::jamf))
                  ->monitorNames(),
              (std::vector<std::string>{"A", "B"}));
    manager.startSimulators();
    EXPECT_TRUE(manager.simulationIsOn());
    // Read before a run could finish, yet each simulator has one "ended" message: they are stopped
    // before they are started. With the two start messages that makes at least four.
    auto all = messages();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(std::ranges::count(all, std::string("Install log simulation for Jamf  ended")), 1);
    EXPECT_EQ(std::ranges::count(all, std::string("System installation simulation ended")), 1);
    // Waits for a second line so that the restart can be seen: the count must fall from two or
    // more back to one.
    ASSERT_TRUE(test::waitUntil([&] { return linesOf(manager.jamfLogPath()).size() >= 2; }));
    manager.startSimulators();
    EXPECT_EQ(linesOf(manager.jamfLogPath()).size(), 1u) << "a restart empties the log and begins again";
    manager.endSimulators();
    EXPECT_FALSE(manager.simulationIsOn());
}

} // namespace
} // namespace vestril::app
