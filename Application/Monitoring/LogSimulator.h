#pragma once

#include "Application/Monitoring/InstallationState.h"
#include "Configuration/Coding/ConfigurationEnums.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace vestril::app {

// How fast the demonstration runs: a log line every 10 s (the AirWatch installed log first after
// 3 s), an App Store step every 3 s.
struct SimulationTiming {
    std::chrono::milliseconds lineInterval{10000};
    std::chrono::milliseconds airWatchInstalledDelay{3000};
    std::chrono::milliseconds appStoreInterval{3000};
};

// Writes one fake installer log, a line per tick, in the installer's own line and date format.
class LogSimulator : public std::enable_shared_from_this<LogSimulator> {
public:
    LogSimulator(std::string destinationLogFilePath, config::MonitorAppInstaller installer,
                 std::vector<std::string> monitorNames, SimulationTiming timing = {});
    ~LogSimulator();
    LogSimulator(const LogSimulator&) = delete;
    LogSimulator& operator=(const LogSimulator&) = delete;

    // Set by the AirWatch simulator: which of its two logs this one writes.
    std::optional<InstallationState> installationStateForSimulation;

    const std::string& destinationLogFilePath() const { return m_destinationLogFilePath; }
    const std::deque<std::string>& simulationLines() const { return m_simulationLines; }
    bool isRunning() const;

    void startSimulation();
    void writeNextLine();
    void endSimulation();

private:
    std::string stateText() const;
    void closeFile();

    std::string m_destinationLogFilePath;
    std::deque<std::string> m_simulationLines;
    std::FILE* m_fileHandle = nullptr;
    std::unique_ptr<QTimer> m_installTimer;
    config::MonitorAppInstaller m_installer;
    std::vector<std::string> m_monitorNames;
    SimulationTiming m_timing;
};

} // namespace vestril::app
