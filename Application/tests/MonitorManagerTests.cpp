/*
 * Runs a real monitor manager against a temporary folder and watches it through its counters, its
 * monitors' states and the variables it publishes. A test collects monitor items, writes settings
 * into the section, builds the manager and then starts its parts. From there, log lines, files or
 * the demonstration drive the states. The timers run on their own schedule, so results are awaited
 * with a time limit instead of being read straight away. Every manager a test makes must go before
 * the fixture, whose store, configuration and gate it uses.
 */
#include "Application/Core/NotificationCenter.h"
#include "Application/Monitoring/MonitorInstallationStateUpdater.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Monitoring/MonitorObservationUpdater.h"
#include "Application/Monitoring/Parser.h"
#include "Application/Root/MonitoringSimulationMenu.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Application/tests/TestApplication.h"
#include "Configuration/Sections/MonitoringSection.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using Installer = config::MonitorAppInstaller;
using State = InstallationState;

// The gate needs something to terminate; doing nothing here keeps the test process running.
class NeverTerminates : public AppTermination {
public:
    void terminateApplication() override {}
};

class MonitorManagerTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Items are only collected here and reach the section when make() runs, so an item added after
    // make() has no effect on that manager.
    void addApp(const std::string& name, Installer installer) {
        items.emplace_back(config::MonitorItem::Kind(test::appItem(name, installer)));
    }
    void addFile(const std::string& path) {
        items.emplace_back(config::MonitorItem::Kind(test::fileItem(path)));
    }

    // Log, installer and application paths point into the temporary folder and the intervals are a
    // few milliseconds, so tests neither read the machine's own logs nor wait long. Section values
    // must be set before this call, as the tests do. The file interval is a parameter so that a
    // test can make the timer too slow to matter.
    std::shared_ptr<MonitorManager> make(std::chrono::milliseconds fileInterval = 20ms) {
        section.monitors->setValue(items);
        MonitorManagerSettings settings;
        settings.intuneLogsFolder = folder.path() / "Intune";
        settings.systemInstallerLogPath = (folder.path() / "install.log").string();
        settings.simulationFolder = folder.path();
        settings.applicationsFolder = folder.path() / "Applications";
        settings.logFilePresenceInterval = 20ms;
        settings.fileMonitoringInterval = fileInterval;
        settings.applicationsFolderInterval = 20ms;
        settings.logCheckInterval = 5ms;
        settings.simulationTiming = {30ms, 10ms, 15ms};
        // The manager publishes into the fixture's own store, which is where variable() looks.
        settings.store = &store;
        MonitorNotifier::Services services(current, gate, store);
        // Sounds are replaced by an empty function and an absent file, so a completed installation
        // stays silent during the tests.
        services.playSound = [](const std::string&) {};
        services.installationCompleteSound = [] { return std::optional<std::string>(); };
        settings.notifierServices = services;
        settings.observesMonitorUpdates = false;
        return MonitorManager::make(&section, current, settings);
    }
    // Keeps the start sequence in one place, with notifications set up before anything that can
    // change a state. Tests that need only part of the manager call the single steps themselves.
    static void startAll(MonitorManager& manager) {
        manager.setupMonitorNotifications();
        manager.startLogFilePresenceMonitoring();
        manager.updateInstallationCompleteness();
        manager.startManagedMonitoring();
        manager.startJamfMonitoring();
        manager.startIntuneMonitoring();
        manager.startAirWatchMonitoring();
        manager.startSystemMonitoring();
        manager.startFileMonitoring();
    }
    // A marker is returned for a missing variable, so a test can tell "never published" from a
    // published "false" or an empty text.
    std::string variable(const std::string& name) const {
        const auto variables = store.variables();
        const auto found = variables.find(name);
        return found == variables.end() ? "<unset>" : found->second;
    }

    // The order of these members matters: the gate is built from the setting, the termination
    // object, the center and the store, so it comes last and is destroyed first.
    testsupport::TemporaryFolder folder{"vestril-monitoring"};
    config::MonitoringSection section;
    std::vector<config::MonitorItem> items;
    ContentManager store;
    CurrentConfiguration current;
    NotificationCenter center;
    NeverTerminates termination;
    Config<bool> userCanQuit{[](const config::Configuration&) { return false; },
                             test::unloadedConfiguration()};
    AppTerminationManager gate{userCanQuit, [this]() -> AppTermination& { return termination; }, center,
                               store};
};

TEST_F(MonitorManagerTest, MonitorsInOrderAndOneParserPerUsedInstaller) {
    addApp("A", Installer::jamf);
    addFile((folder.path() / "ready").string());
    addApp("B", Installer::jamf);
    addApp("C", Installer::intune);
    auto manager = make();
    ASSERT_EQ(manager->appMonitors().size(), 3u);
    EXPECT_EQ(manager->appMonitors()[1]->name(), "B");
    // The file was added second but comes last in the combined list: the three applications keep
    // their order and the files follow them.
    ASSERT_EQ(manager->monitors().size(), 4u);
    EXPECT_EQ(manager->monitors()[3]->type(), Monitors::MonitorType::file);
    startAll(*manager);
    // Three applications use two installers, and the two from Jamf share one log monitor and one
    // parser. The counts follow the installers in use, not the applications.
    EXPECT_EQ(manager->systemMonitors().size(), 2u);
    EXPECT_EQ(manager->monitorStatesUpdaters().size(), 2u);
    EXPECT_EQ(manager->monitorStatesUpdaters()[0]->installer(), Installer::jamf);
    EXPECT_EQ(manager->monitorStatesUpdaters()[1]->installer(), Installer::intune);
    EXPECT_TRUE(manager->monitorNotifier());
    EXPECT_EQ(manager->monitoringTimerCount(), 2u);
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "false");
    // The published count covers the applications alone, so it is 3 although the manager holds
    // four monitors.
    EXPECT_EQ(variable("MONITORS_COUNT"), "3");
    manager->stopAllMonitoring();
    EXPECT_TRUE(manager->systemMonitors().empty());
    EXPECT_TRUE(manager->monitorStatesUpdaters().empty());
    // Stopping empties the parsers, the log monitors and the timers together, so no later tick can
    // change a state.
    EXPECT_EQ(manager->monitoringTimerCount(), 0u);
}

// The manager's paths and its monitors' names and paths are read through the configuration it was
// given, placeholders included, whatever the process-wide state.
TEST_F(MonitorManagerTest, NamesAndPathsAreReadThroughTheGivenConfiguration) {
    // Without this filler the configuration would have nothing to replace placeholders with. It
    // reads from the same store that receives the two variables below.
    current.setFillers({std::make_shared<PlaceholderPlugin>(store)});
    store.setVariable("MONITORED_APP", "Editor");
    store.setVariable("MONITORED_FOLDER", folder.path().string());
    // Placeholders are put in the log path, the application's name and the file's path, so all
    // three ways of reading go through the given configuration.
    section.jamfLogPath->setValue(std::optional<std::string>("${MONITORED_FOLDER}/jamf.log"));
    addApp("${MONITORED_APP}", Installer::jamf);
    addFile("${MONITORED_FOLDER}/ready");
    auto manager = make();
    EXPECT_EQ(manager->jamfLogPath(), (folder.path() / "jamf.log").string());
    ASSERT_EQ(manager->appMonitors().size(), 1u);
    EXPECT_EQ(manager->appMonitors()[0]->name(), "Editor");
    ASSERT_EQ(manager->fileMonitors().size(), 1u);
    EXPECT_EQ(manager->fileMonitors()[0]->path(), (folder.path() / "ready").string());
    store.setVariable("MONITORED_APP", "Viewer");
    EXPECT_EQ(manager->appMonitors()[0]->name(), "Viewer") << "read at each use";
}

TEST_F(MonitorManagerTest, NoSectionMeansNoMonitorsButTheChecksStillRun) {
    // Without a section and with default settings, the manager still works and answers with its
    // built-in log paths.
    auto manager = MonitorManager::make(nullptr, current, {});
    EXPECT_TRUE(manager->monitors().empty());
    EXPECT_EQ(manager->jamfLogPath(), "/var/log/jamf.log");
    EXPECT_EQ(manager->airwatchInstalledLogPath(),
              "/Library/Application Support/AirWatch/Data/Munki/Managed Installs/Logs/Install.log");
    EXPECT_EQ(
        manager->airwatchInstallingLogPath(),
        "/Library/Application Support/AirWatch/Data/Munki/Managed Installs/Logs/ManagedSoftwareUpdate.log");
    // This manager has a section with an empty list. It gets no notifier and no log monitor, yet
    // both timers run, the same number as with monitors configured.
    auto empty = make();
    startAll(*empty);
    EXPECT_FALSE(empty->monitorNotifier());
    EXPECT_TRUE(empty->systemMonitors().empty());
    EXPECT_EQ(empty->monitoringTimerCount(), 2u);
}

TEST_F(MonitorManagerTest, IntuneLogIsTheNewestVisibleEntryOfItsFolder) {
    const auto intune = folder.path() / "Intune";
    std::filesystem::create_directories(intune);
    const auto now = std::filesystem::file_time_type::clock::now();
    // The numbers are ages in seconds. The hidden .c.log is the newest but is skipped, so b.log at
    // 30 seconds wins over a.log at 60.
    for (const auto& [name, age] :
         std::vector<std::pair<std::string, int>>{{"a.log", 60}, {"b.log", 30}, {".c.log", 0}}) {
        // The file is closed before its time is set, so that creating it cannot overwrite the
        // chosen time.
        std::ofstream(intune / name).close();
        std::filesystem::last_write_time(intune / name, now - std::chrono::seconds(age));
    }
    EXPECT_EQ(make()->intuneLogPath(), (intune / "b.log").string());
    // A configured path wins over the search in the folder and is returned although no such file
    // exists.
    section.intuneLogPath->setValue(std::string("/custom/intune.log"));
    EXPECT_EQ(make()->intuneLogPath(), "/custom/intune.log");
}

TEST_F(MonitorManagerTest, MissingIntuneFolderWarnsOnceAndLeavesNoLog) {
    // The recorder exists before the manager, so it covers both the construction and the read of
    // the path. The Intune folder is never created, and the two together must give one message.
    test::LogRecorder recorder;
    auto manager = make();
    EXPECT_EQ(manager->intuneLogPath(), "");
    EXPECT_EQ(test::messagesOf(recorder),
              std::vector<std::string>{"Error while looking for the most recent Intune log file"});
}

TEST_F(MonitorManagerTest, AJamfLogCreatedLaterIsOpenedOnceItsPresenceIsPublished) {
    addApp("Tool", Installer::jamf);
    section.jamfLogPath->setValue((folder.path() / "jamf.log").string());
    auto manager = make();
    startAll(*manager);
    // The wait is longer than the 20 ms presence interval, which gives the check time to run
    // without a file. The variable is then still unset; a missing log is not published as "false".
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(variable("IS_JAMF_LOG_FILE_PRESENT"), "<unset>");
    // The stream is a temporary and closes with this statement, so the line is complete on disk.
    // Its package name, Tool-1.2.pkg, is what links the line to the monitor called Tool.
    std::ofstream(folder.path() / "jamf.log")
        << "Mon Mar 05 10:00:00 host jamf[1]: Installing Tool-1.2.pkg...\n";
    ASSERT_TRUE(
        test::waitUntil([&] { return manager->appMonitors()[0]->installationState() == State::installing; }));
    EXPECT_EQ(variable("IS_JAMF_LOG_FILE_PRESENT"), "true");
    // The monitor takes its state before it publishes it.
    EXPECT_TRUE(test::waitUntil([&] { return variable("TOOL_INSTALLATION_STATE") == "Installing"; }))
        << variable("TOOL_INSTALLATION_STATE");
}

TEST_F(MonitorManagerTest, ConfiguredFilesAreCheckedOnTheTimer) {
    // The variable's name is derived from the file's name: setup.done becomes
    // IS_SETUP_DONE_FILE_PRESENT. As this is the only configured file, its presence also makes the
    // variable for all mandatory files true.
    const auto path = folder.path() / "setup.done";
    addFile(path.string());
    auto manager = make();
    startAll(*manager);
    std::ofstream(path).close();
    ASSERT_TRUE(test::waitUntil([&] { return variable("IS_SETUP_DONE_FILE_PRESENT") == "true"; }));
    EXPECT_TRUE(test::waitUntil([&] { return variable("ALL_MANDATORY_FILES_PRESENT") == "true"; }));
}

TEST_F(MonitorManagerTest, ConfiguredFilesCreatedRenamedOrDeletedAreSeenBeforeTheInterval) {
    const auto path = folder.path() / "later" / "setup.done";
    addFile(path.string());
    // The timer would next look after 60 seconds, while each wait below gives up after 5. A change
    // seen in time must therefore come from watching the file system.
    auto manager = make(60s);
    startAll(*manager);
    const auto becomes = [&](const std::string& value) {
        return test::waitUntil([&] { return variable("IS_SETUP_DONE_FILE_PRESENT") == value; }, 5s);
    };
    // The parent folder does not exist when monitoring starts, so the watch has to notice the
    // folder as well as the file created in it.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path).close();
    EXPECT_TRUE(becomes("true")) << "created in a folder that did not exist at start";
    // The file moves out of its folder, so its path is empty although the file still exists.
    // Coming back under the old name must count as present again.
    std::filesystem::rename(path, folder.path() / "setup.old");
    EXPECT_TRUE(becomes("false")) << "renamed away";
    std::filesystem::rename(folder.path() / "setup.old", path);
    EXPECT_TRUE(becomes("true")) << "renamed back";
    std::filesystem::remove(path);
    EXPECT_TRUE(becomes("false")) << "deleted";
}

TEST_F(MonitorManagerTest, DemonstrationDrivesTheMonitorsThenItsEndInstallsEverything) {
    // The two applications use different installers so that the demonstration has to drive two
    // routes: the Jamf log and the listing of installed applications.
    addApp("Firefox", Installer::jamf);
    addApp("Notes", Installer::system);
    addFile((folder.path() / "one").string());
    addFile((folder.path() / "two").string());
    auto manager = make();
    startAll(*manager);
    manager->startSimulation();
    EXPECT_TRUE(manager->monitorSimulationManager().simulationIsOn());
    // Both variables are read without waiting, so starting the demonstration must publish the
    // files as present before it returns. The test itself creates neither file.
    EXPECT_EQ(variable("IS_ONE_FILE_PRESENT"), "true");
    EXPECT_EQ(variable("IS_TWO_FILE_PRESENT"), "true");
    ASSERT_TRUE(
        test::waitUntil([&] { return manager->appMonitors()[0]->installationState() == State::installed; }));
    ASSERT_TRUE(test::waitUntil([&] {
        return manager->appMonitors()[1]->installationState() == State::installed;
    })) << "the poller lists the App Store simulation";
    // The new run's simulator may write its first line before the restart returns: the reset is
    // read from the changes the monitor made, and the new run is waited for to the end.
    const auto changes = std::make_shared<test::RecordingSubscriber>();
    // The subscription is made after the first run has finished, so the first recorded change
    // belongs to the restart.
    manager->appMonitors()[0]->subscribe(changes);
    manager->startSimulation();
    const auto calls = changes->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().previous, State::installed);
    EXPECT_EQ(calls.front().current, State::notInstalled) << "a new start begins again";
    ASSERT_TRUE(
        test::waitUntil([&] { return manager->appMonitors()[0]->installationState() == State::installed; }));

    // Unlike the steps before, the end is checked without waiting: the states, the stopped timers
    // and the completion variable must be in place when this call returns.
    manager->reachEndOfSimulation();
    EXPECT_FALSE(manager->monitorSimulationManager().simulationIsOn());
    EXPECT_EQ(manager->appMonitors()[0]->installationState(), State::installed);
    EXPECT_EQ(manager->appMonitors()[1]->installationState(), State::installed);
    EXPECT_EQ(manager->monitoringTimerCount(), 0u);
    EXPECT_TRUE(manager->systemMonitors().empty());
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "true");
    std::this_thread::sleep_for(40ms);
    // The condition never holds, so this only spends another 40 ms in the waiting loop, and its
    // result is ignored. Together with the sleep it gives a check that was still running, at 20 ms
    // intervals, time to change the variable.
    test::waitUntil([] { return false; }, 40ms);
    EXPECT_EQ(variable("IS_ONE_FILE_PRESENT"), "true") << "no check runs any more";
}

TEST_F(MonitorManagerTest, TheAdminMenuDrivesTheRegisteredDemonstration) {
    addApp("Tool", Installer::managed);
    auto manager = make();
    // Only the notifications are set up here; the demonstration must work from the menu without
    // the timers and log monitors started by startAll().
    manager->setupMonitorNotifications();
    QMenuBar menu;
    QObject context;
    menu.addMenu(QStringLiteral("Vestril"))->addAction(QStringLiteral("Quit"));
    auto* admin = menu.addMenu(QStringLiteral("Admin"));
    auto* start = admin->addAction(QStringLiteral("Start monitoring simulation"));
    auto* end = admin->addAction(QStringLiteral("Reach end monitoring simulation"));
    // The function holds its own shared pointer, so the manager stays alive as long as the menu's
    // actions can ask for it.
    wireMonitoringSimulationMenu(&menu, context, [manager] { return manager; });
    start->trigger();
    EXPECT_TRUE(manager->monitorSimulationManager().simulationIsOn());
    // The simulator's first line may already have been read by now.
    const State started = manager->appMonitors()[0]->installationState();
    EXPECT_TRUE(started == State::notInstalled || started == State::installing) << caseName(started);
    end->trigger();
    EXPECT_FALSE(manager->monitorSimulationManager().simulationIsOn());
    // Ending the demonstration installs the application at once, even though its run had only just
    // begun and may not have reached that state by itself.
    EXPECT_EQ(manager->appMonitors()[0]->installationState(), State::installed);
}

} // namespace
} // namespace vestril::app
