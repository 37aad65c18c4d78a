/*
 * Plays installations for the demonstration mode, through fake logs or a fake application listing.
 * The log-based simulators empty their files at each start and leave the rest to LogSimulator
 * objects, one per log. Their paths come from simulationLogPath(), which returns the same answer
 * throughout the process, so a log can be found without its simulator. The App Store simulator
 * writes no log: a timer drives tick(), which changes the list that applicationEntries() returns.
 */
#include "Application/Monitoring/InstallationSimulators.h"

#include "Application/Logging/Log.h"

#include <QTimer>
#include <QUuid>

#include <fstream>
#include <map>
#include <mutex>

namespace vestril::app {

using Installer = config::MonitorAppInstaller;

std::string simulationLogPath(const std::filesystem::path& folder, std::string_view kind,
                              std::string_view suffix) {
    // The map is shared by all callers, hence the mutex. It is held until the returned copy has
    // been made.
    static std::mutex mutex;
    static std::map<std::string, std::string> paths;
    // The key is text made of folder, kind and suffix, with a line break between prefix and
    // suffix. The two AirWatch suffixes therefore get separate identifiers, and "/tmp" and
    // "/tmp/." count as different folders.
    const auto key = (folder / ("Vestril." + std::string(kind) + ".")).string() + "\n" + std::string(suffix);
    std::lock_guard lock(mutex);
    // A first request inserts an empty string, which is the sign that the identifier still has to
    // be drawn. Later requests find the finished path.
    auto& path = paths[key];
    if (path.empty()) {
        path = (folder / ("Vestril." + std::string(kind) + "." +
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() +
                          std::string(suffix)))
                   .string();
    }
    return path;
}

namespace {
// Created empty, replacing what was there.
void createEmpty(const std::string& path) {
    // A file that cannot be opened raises no exception, since the stream only records the failure.
    std::ofstream(path, std::ios::trunc).close();
}
void removeQuietly(const std::string& path) {
    // The error code keeps a failed removal from throwing, which matters because destructors call
    // this.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
// "Tool" becomes "Tool-v2.10.4.pkg" and "Tool.pkg" stays as it is. The search covers the whole
// name, so "Tool.pkg.old" stays too.
std::vector<std::string> jamfLineNames(const std::vector<std::string>& names) {
    std::vector<std::string> lineNames;
    for (const auto& name : names)
        lineNames.push_back(name.find(".pkg") == std::string::npos ? name + "-v2.10.4.pkg" : name);
    return lineNames;
}
} // namespace

SingleLogInstallationSimulator::SingleLogInstallationSimulator(std::vector<std::string> monitorNames,
                                                               Installer installer, std::string logFilePath,
                                                               std::vector<std::string> lineNames,
                                                               SimulationTiming timing)
    : InstallationSimulator(std::move(monitorNames)), m_logFilePath(std::move(logFilePath)) {
    // The empty log is made before the LogSimulator that receives its path.
    createEmpty(m_logFilePath);
    m_logSimulator = std::make_shared<LogSimulator>(m_logFilePath, installer, std::move(lineNames), timing);
}

SingleLogInstallationSimulator::~SingleLogInstallationSimulator() {
    // This reference to the simulator is dropped before its log is deleted. Whoever copied the
    // pointer from logSimulator() keeps the object alive past this point.
    m_logSimulator.reset();
    removeQuietly(m_logFilePath);
}

void SingleLogInstallationSimulator::startSimulation() {
    // Emptying the log again keeps a second run from following the lines of the first.
    createEmpty(m_logFilePath);
    m_logSimulator->startSimulation();
}

void SingleLogInstallationSimulator::endSimulation() {
    m_logSimulator->endSimulation();
}

// The names are copied, not moved, because the same argument list also reads them for the log
// lines and its evaluation order is unspecified. monitorNames() keeps the plain names; only the
// lines carry the package suffix.
JamfInstallationSimulator::JamfInstallationSimulator(std::vector<std::string> monitorNames,
                                                     const std::filesystem::path& folder,
                                                     SimulationTiming timing)
    : SingleLogInstallationSimulator(monitorNames, Installer::jamf, logPath(folder),
                                     jamfLineNames(monitorNames), timing) {}

std::string JamfInstallationSimulator::logPath(const std::filesystem::path& folder) {
    return simulationLogPath(folder, "Jamf", ".log");
}

// The names serve unchanged as line names, unlike those for Jamf.
IntuneInstallationSimulator::IntuneInstallationSimulator(std::vector<std::string> monitorNames,
                                                         const std::filesystem::path& folder,
                                                         SimulationTiming timing)
    : SingleLogInstallationSimulator(monitorNames, Installer::intune, logPath(folder), monitorNames, timing) {
}

std::string IntuneInstallationSimulator::logPath(const std::filesystem::path& folder) {
    return simulationLogPath(folder, "Intune", ".log");
}

ManagedInstallationSimulator::ManagedInstallationSimulator(std::vector<std::string> monitorNames,
                                                           const std::filesystem::path& folder,
                                                           SimulationTiming timing)
    : SingleLogInstallationSimulator(monitorNames, Installer::managed, logPath(folder), monitorNames,
                                     timing) {}

std::string ManagedInstallationSimulator::logPath(const std::filesystem::path& folder) {
    return simulationLogPath(folder, "Managed", ".log");
}

// Both simulators get the same names and timing, and differ only in their path and in the state
// set below. This constructor does not empty the logs; startSimulation() does.
AirWatchInstallationSimulator::AirWatchInstallationSimulator(std::vector<std::string> monitorNames,
                                                             const std::filesystem::path& folder,
                                                             SimulationTiming timing)
    : InstallationSimulator(monitorNames),
      m_installingLogSimulator(std::make_shared<LogSimulator>(installingLogPath(folder), Installer::airWatch,
                                                              monitorNames, timing)),
      m_installedLogSimulator(std::make_shared<LogSimulator>(installedLogPath(folder), Installer::airWatch,
                                                             monitorNames, timing)) {
    m_installingLogSimulator->installationStateForSimulation = InstallationState::installing;
    m_installedLogSimulator->installationStateForSimulation = InstallationState::installed;
}

AirWatchInstallationSimulator::~AirWatchInstallationSimulator() {
    // The paths are copied out first, because the simulators that supply them may be gone after
    // the resets.
    const auto installed = m_installedLogSimulator->destinationLogFilePath();
    const auto installing = m_installingLogSimulator->destinationLogFilePath();
    m_installedLogSimulator.reset();
    m_installingLogSimulator.reset();
    removeQuietly(installed);
    removeQuietly(installing);
}

std::string AirWatchInstallationSimulator::installingLogPath(const std::filesystem::path& folder) {
    return simulationLogPath(folder, "AirWatch", "-ManagedSoftwareUpdate.log");
}

std::string AirWatchInstallationSimulator::installedLogPath(const std::filesystem::path& folder) {
    return simulationLogPath(folder, "AirWatch", "-Install.log");
}

void AirWatchInstallationSimulator::startSimulation() {
    // Both logs are emptied before either simulator starts, so neither begins beside leftovers of
    // an earlier run.
    createEmpty(m_installingLogSimulator->destinationLogFilePath());
    createEmpty(m_installedLogSimulator->destinationLogFilePath());
    m_installingLogSimulator->startSimulation();
    m_installedLogSimulator->startSimulation();
}

void AirWatchInstallationSimulator::endSimulation() {
    m_installingLogSimulator->endSimulation();
    m_installedLogSimulator->endSimulation();
}

AppStoreInstallationSimulator::AppStoreInstallationSimulator(std::vector<std::string> monitorNames,
                                                             SimulationTiming timing)
    : m_monitorNames(std::move(monitorNames)), m_timing(timing) {}

AppStoreInstallationSimulator::~AppStoreInstallationSimulator() = default;

// Starting again begins from the first name with an empty listing. Replacing the timer destroys
// the previous one, so two never tick together. The first entry appears after one full interval,
// since no tick is made here.
void AppStoreInstallationSimulator::startSimulation() {
    m_appNamesInAppDirectory.clear();
    log().info("Started System installation simulation");
    m_installTimer = std::make_unique<QTimer>();
    // The simulator must be owned by a shared_ptr. Otherwise the weak pointer is empty and each
    // timeout does nothing.
    std::weak_ptr<AppStoreInstallationSimulator> weakSelf = weak_from_this();
    QObject::connect(m_installTimer.get(), &QTimer::timeout, [weakSelf] {
        if (const auto simulator = weakSelf.lock())
            simulator->tick();
    });
    m_installTimer->start(static_cast<int>(m_timing.appStoreInterval.count()));
}

// With the names A and B, successive ticks give [A.appdownload], [A.app], [A.app, B.appdownload]
// and [A.app, B.app]; the fifth stops the timer. With no names, the first tick already ends the
// simulation.
void AppStoreInstallationSimulator::tick() {
    // Only the last entry can still be downloading, because a tick finishes it before adding
    // another.
    if (!m_appNamesInAppDirectory.empty() && !m_appNamesInAppDirectory.back().ends_with(".app")) {
        simulateApp(m_appNamesInAppDirectory.size() - 1, InstallationState::installed);
        return;
    }
    if (m_appNamesInAppDirectory.size() >= m_monitorNames.size()) {
        // There is no timer yet when tick() is called directly, before any start.
        if (m_installTimer)
            m_installTimer->stop();
        log().info("System installation simulation ended");
        return;
    }
    simulateApp(m_appNamesInAppDirectory.size(), InstallationState::installing);
}

// The index may be at most the current length of the listing, since a call appends no more than
// one entry. tick() passes either the last index or the length itself.
void AppStoreInstallationSimulator::simulateApp(std::size_t index, InstallationState state) {
    if (index >= m_monitorNames.size())
        return;
    const auto& name = m_monitorNames[index];
    if (state == InstallationState::installed)
        log().info("App Store installation simulation installed " + name + ".");
    else if (state == InstallationState::installing)
        log().info("App Store installation simulation installing " + name + "...");
    // The bare name only makes room; the assignment at the end replaces it.
    if (m_appNamesInAppDirectory.size() <= index)
        m_appNamesInAppDirectory.push_back(name);
    std::string extension;
    if (state == InstallationState::installed)
        extension = "app";
    else if (state == InstallationState::installing)
        extension = "appdownload";
    m_appNamesInAppDirectory[index] = name + "." + extension;
}

// The listing is kept, so the poller still sees the simulated entries until the next start clears
// them.
void AppStoreInstallationSimulator::endSimulation() {
    if (m_installTimer)
        m_installTimer->stop();
    log().info("System installation simulation ended");
}

} // namespace vestril::app
