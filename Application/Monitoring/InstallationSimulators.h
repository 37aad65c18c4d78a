#pragma once

#include "Application/Monitoring/ApplicationsFileManager.h"
#include "Application/Monitoring/LogSimulator.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace vestril::app {

// A simulator of the demonstration mode: one per installer kind the application monitors use.
class InstallationSimulatorProtocol {
public:
    virtual ~InstallationSimulatorProtocol() = default;
    virtual void startSimulation() = 0;
    virtual void endSimulation() = 0;
};

// The fake logs' paths: "<folder>/Vestril.<Kind>." + an identifier drawn once per process and
// path + the suffix, so every simulator of a kind writes where the parsers read.
std::string simulationLogPath(const std::filesystem::path& folder, std::string_view kind,
                              std::string_view suffix);

// The base of the simulators that write logs.
class InstallationSimulator : public InstallationSimulatorProtocol {
public:
    const std::vector<std::string>& monitorNames() const { return m_monitorNames; }
    void startSimulation() override {}
    void endSimulation() override {}

protected:
    explicit InstallationSimulator(std::vector<std::string> monitorNames)
        : m_monitorNames(std::move(monitorNames)) {}

private:
    std::vector<std::string> m_monitorNames;
};

// Jamf, Intune and Managed: one log, created empty at creation and at every start, deleted when
// the simulator is released.
class SingleLogInstallationSimulator : public InstallationSimulator {
public:
    ~SingleLogInstallationSimulator() override;
    const std::string& logFilePath() const { return m_logFilePath; }
    const std::shared_ptr<LogSimulator>& logSimulator() const { return m_logSimulator; }
    void startSimulation() override;
    void endSimulation() override;

protected:
    SingleLogInstallationSimulator(std::vector<std::string> monitorNames,
                                   config::MonitorAppInstaller installer, std::string logFilePath,
                                   std::vector<std::string> lineNames, SimulationTiming timing);

private:
    std::string m_logFilePath;
    std::shared_ptr<LogSimulator> m_logSimulator;
};

class JamfInstallationSimulator final : public SingleLogInstallationSimulator {
public:
    // "<folder>/Vestril.Jamf.<identifier>.log". Names without ".pkg" get "-v2.10.4.pkg" in the lines.
    JamfInstallationSimulator(std::vector<std::string> monitorNames,
                              const std::filesystem::path& folder = "/tmp", SimulationTiming timing = {});
    static std::string logPath(const std::filesystem::path& folder = "/tmp");
};

class IntuneInstallationSimulator final : public SingleLogInstallationSimulator {
public:
    IntuneInstallationSimulator(std::vector<std::string> monitorNames,
                                const std::filesystem::path& folder = "/tmp", SimulationTiming timing = {});
    static std::string logPath(const std::filesystem::path& folder = "/tmp");
};

class ManagedInstallationSimulator final : public SingleLogInstallationSimulator {
public:
    ManagedInstallationSimulator(std::vector<std::string> monitorNames,
                                 const std::filesystem::path& folder = "/tmp", SimulationTiming timing = {});
    static std::string logPath(const std::filesystem::path& folder = "/tmp");
};

// AirWatch: the applications being downloaded go to one log, the installed ones to another.
class AirWatchInstallationSimulator final : public InstallationSimulator {
public:
    AirWatchInstallationSimulator(std::vector<std::string> monitorNames,
                                  const std::filesystem::path& folder = "/tmp", SimulationTiming timing = {});
    ~AirWatchInstallationSimulator() override;
    static std::string installingLogPath(const std::filesystem::path& folder = "/tmp");
    static std::string installedLogPath(const std::filesystem::path& folder = "/tmp");
    const std::shared_ptr<LogSimulator>& installingLogSimulator() const { return m_installingLogSimulator; }
    const std::shared_ptr<LogSimulator>& installedLogSimulator() const { return m_installedLogSimulator; }
    void startSimulation() override;
    void endSimulation() override;

private:
    std::shared_ptr<LogSimulator> m_installingLogSimulator;
    std::shared_ptr<LogSimulator> m_installedLogSimulator;
};

// App Store installs: a listing of the Applications folder in which each application first is being
// downloaded, then installed, one step per tick. The poller lists through it in demonstration mode.
class AppStoreInstallationSimulator final
    : public InstallationSimulatorProtocol,
      public ApplicationsFileManager,
      public std::enable_shared_from_this<AppStoreInstallationSimulator> {
public:
    explicit AppStoreInstallationSimulator(std::vector<std::string> monitorNames,
                                           SimulationTiming timing = {});
    ~AppStoreInstallationSimulator() override;

    const std::vector<std::string>& monitorNames() const { return m_monitorNames; }
    const std::vector<std::string>& appNamesInAppDirectory() const { return m_appNamesInAppDirectory; }

    void startSimulation() override;
    void endSimulation() override;
    void tick();
    void simulateApp(std::size_t index, InstallationState state);

    std::filesystem::path applicationsDirectory() const override { return "/Applications"; }
    // The simulated entries, whatever the folder asked for.
    std::optional<std::vector<std::string>> applicationEntries(const std::filesystem::path&) override {
        return m_appNamesInAppDirectory;
    }

private:
    std::vector<std::string> m_monitorNames;
    std::vector<std::string> m_appNamesInAppDirectory;
    std::unique_ptr<QTimer> m_installTimer;
    SimulationTiming m_timing;
};

} // namespace vestril::app
