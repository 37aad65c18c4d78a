#pragma once

#include "Application/Monitoring/ApplicationsFileManager.h"
#include "Application/Monitoring/MonitorLists.h"
#include "Application/Monitoring/MonitorNotifier.h"
#include "Application/Monitoring/MonitorSimulationManager.h"
#include "Application/Monitoring/MonitoringSimulation.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace vestril::config {
struct MonitoringSection;
}

namespace vestril::app {

class CurrentConfiguration;
class FolderWatch;
class MonitorInstallationStateUpdater;
class MonitorObservationUpdater;
class MonitoringPassTracker;
class Parser;
class SystemMonitor;

// Where monitoring looks and how fast it runs. The defaults are the application's own; tests point
// the folders elsewhere and shorten the intervals.
struct MonitorManagerSettings {
    std::filesystem::path intuneLogsFolder = "/Library/Logs/Microsoft/Intune/";
    std::string systemInstallerLogPath = "/var/log/install.log";
    std::filesystem::path simulationFolder = "/tmp";
    std::filesystem::path applicationsFolder = "/Applications";
    std::chrono::milliseconds logFilePresenceInterval{5000};
    std::chrono::milliseconds fileMonitoringInterval{3000};
    std::chrono::milliseconds applicationsFolderInterval{1000};
    std::chrono::milliseconds logCheckInterval{250};
    SimulationTiming simulationTiming;
    ContentManager* store = nullptr; // the application's store when null
    // The installation summary's services, given by the manager's owner (the application root:
    // its quit gate and store); without them no summary is kept.
    std::optional<MonitorNotifier::Services> notifierServices;
    // Whether the notifier tool's monitor updates are listened to (tests run without a bus).
    bool observesMonitorUpdates = true;
};

// Owns everything that follows installations: the monitors of the configuration, the installation
// summary, the listener of the notifier tool's monitor updates, one parser per followed log with
// its installer's updater, the Applications-folder poller, the file-check timers (and watches of
// the checked files' folders) and the demonstration mode. Lives on the main thread; its start operations run
// once, in the order of startInstallationMonitoring.
class MonitorManager final : public MonitorLists,
                             public MonitoringSimulation,
                             public std::enable_shared_from_this<MonitorManager> {
public:
    static constexpr std::string_view defaultJamfLogPath = "/var/log/jamf.log";
    static constexpr std::string_view defaultAirwatchInstalledLogPath =
        "/Library/Application Support/AirWatch/Data/Munki/Managed Installs/Logs/Install.log";
    static constexpr std::string_view defaultAirwatchInstallingLogPath =
        "/Library/Application Support/AirWatch/Data/Munki/Managed Installs/Logs/ManagedSoftwareUpdate.log";

    // No section: no monitors, every path its default. The paths and the monitors' names are read
    // through the configuration's fillers.
    static std::shared_ptr<MonitorManager> make(const config::MonitoringSection* monitoring,
                                                const CurrentConfiguration& configuration,
                                                MonitorManagerSettings settings = {});
    ~MonitorManager() override;
    MonitorManager(const MonitorManager&) = delete;
    MonitorManager& operator=(const MonitorManager&) = delete;

    ApplicationMonitors appMonitors() const override { return m_appMonitors; }
    FileMonitors fileMonitors() const override { return m_fileMonitors; }
    MonitorList monitors() const override { return m_monitors; }

    const std::string& jamfLogPath() const { return m_jamfLogPath; }
    const std::string& intuneLogPath() const { return m_intuneLogPath; }
    const std::string& airwatchInstalledLogPath() const { return m_airwatchInstalledLogPath; }
    const std::string& airwatchInstallingLogPath() const { return m_airwatchInstallingLogPath; }

    // The start operations, in this order.
    void setupMonitorNotifications();
    void startLogFilePresenceMonitoring();
    void updateInstallationCompleteness();
    void startManagedMonitoring();
    void startJamfMonitoring();
    void startIntuneMonitoring();
    void startAirWatchMonitoring();
    void startSystemMonitoring();
    void startFileMonitoring();

    // The demonstration mode, from the admin menu (through the registered MonitoringSimulation):
    // starts it (again), or ends it with every monitor installed and every check stopped.
    void startSimulation() override;
    void reachEndOfSimulation() override;

    void stopAllMonitoring();

    // The newest entry (file or folder, hidden ones skipped) of the folder; none when it is empty or
    // cannot be listed (then with a warning).
    static std::optional<std::filesystem::path> mostRecentFile(const std::filesystem::path& directory);

    const std::shared_ptr<MonitorNotifier>& monitorNotifier() const { return m_monitorNotifier; }
    const std::shared_ptr<MonitorObservationUpdater>& monitorObservationsUpdater() const {
        return m_monitorObservationsUpdater;
    }
    const MonitorSimulationManager& monitorSimulationManager() const { return m_monitorSimulationManager; }
    const std::vector<std::shared_ptr<SystemMonitor>>& systemMonitors() const { return m_systemMonitors; }
    const std::vector<std::shared_ptr<MonitorInstallationStateUpdater>>& monitorStatesUpdaters() const {
        return m_monitorStatesUpdaters;
    }
    std::size_t monitoringTimerCount() const { return m_monitoringTimers.size(); }

private:
    MonitorManager(const config::MonitoringSection* monitoring, const CurrentConfiguration& configuration,
                   MonitorManagerSettings settings);

    bool usesInstaller(config::MonitorAppInstaller installer) const;
    std::shared_ptr<Parser> makeParser(const std::string& path) const;
    void startSingleLogMonitoring(const std::string& path,
                                  std::shared_ptr<MonitorInstallationStateUpdater> updater);
    void scheduleMonitoringPasses(FileMonitors monitors, std::chrono::milliseconds interval,
                                  std::string queueName);

    MonitorManagerSettings m_settings;
    const CurrentConfiguration& m_configuration;
    ContentManager& m_store;
    ApplicationMonitors m_appMonitors;
    FileMonitors m_fileMonitors;
    MonitorList m_monitors;
    MonitorSimulationManager m_monitorSimulationManager;
    std::shared_ptr<MonitorNotifier> m_monitorNotifier;
    std::shared_ptr<MonitorObservationUpdater> m_monitorObservationsUpdater;
    std::vector<std::shared_ptr<SystemMonitor>> m_systemMonitors;
    std::vector<std::shared_ptr<MonitorInstallationStateUpdater>> m_monitorStatesUpdaters;
    std::vector<std::unique_ptr<QTimer>> m_monitoringTimers;
    // The folders of the checked files: a change there makes a pass at once.
    std::vector<std::unique_ptr<FolderWatch>> m_folderWatches;
    std::shared_ptr<MonitoringPassTracker> m_passes;
    std::string m_jamfLogPath;
    std::string m_intuneLogPath;
    std::string m_airwatchInstalledLogPath;
    std::string m_airwatchInstallingLogPath;
};

// The application's start of monitoring, once, after the configuration is loaded: the manager made
// from the configuration's "Monitoring" section, then started. The caller keeps it: it is the
// application's manager and the admin menu's simulation.
std::shared_ptr<MonitorManager> startInstallationMonitoring(const CurrentConfiguration& configuration,
                                                            MonitorManagerSettings settings = {});

} // namespace vestril::app
