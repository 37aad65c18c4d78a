#pragma once

#include "Application/Monitoring/InstallationSimulators.h"
#include "Application/Monitoring/MonitorLists.h"

#include <filesystem>
#include <map>
#include <memory>

namespace vestril::app {

// The demonstration mode: one simulator per installer kind that the application monitors use.
class MonitorSimulationManager {
public:
    explicit MonitorSimulationManager(std::filesystem::path folder = "/tmp", SimulationTiming timing = {});

    Monitoring<MonitorLists, ApplicationMonitors> monitors = appMonitorsWrapper({});

    bool simulationIsOn() const { return m_simulationIsOn; }
    const std::map<config::MonitorAppInstaller, std::shared_ptr<InstallationSimulatorProtocol>>&
    simulators() const {
        return m_simulators;
    }

    // Once, while monitoring is set up.
    void setupSimulators();
    // Ends any running simulation, then starts every simulator.
    void startSimulators();
    void endSimulators();

    // Where the parsers read while the mode is on.
    std::string jamfLogPath() const { return JamfInstallationSimulator::logPath(m_folder); }
    std::string intuneLogPath() const { return IntuneInstallationSimulator::logPath(m_folder); }
    std::string managedLogPath() const { return ManagedInstallationSimulator::logPath(m_folder); }
    std::string airWatchInstallingLogPath() const {
        return AirWatchInstallationSimulator::installingLogPath(m_folder);
    }
    std::string airWatchInstalledLogPath() const {
        return AirWatchInstallationSimulator::installedLogPath(m_folder);
    }
    // The App Store simulator, when the System installer is used.
    std::shared_ptr<AppStoreInstallationSimulator> appStoreSimulator() const;

private:
    std::filesystem::path m_folder;
    SimulationTiming m_timing;
    bool m_simulationIsOn = false;
    std::map<config::MonitorAppInstaller, std::shared_ptr<InstallationSimulatorProtocol>> m_simulators;
};

} // namespace vestril::app
