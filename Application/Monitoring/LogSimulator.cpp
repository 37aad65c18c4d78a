/*
 * Plays a fake installer log into an existing file, a line at a time. startSimulation opens the
 * file, queues the lines for the chosen installer and starts a timer; a tick goes through
 * writeNextLine, which takes one line off the queue, puts the date in front, appends it to the
 * file and logs it. The call that finds the queue empty ends the run, which stops the timer and
 * closes the file. The object has to be owned by a shared_ptr, since the timer reaches it through
 * a weak pointer.
 */
#include "Application/Monitoring/LogSimulator.h"

#include "Application/Logging/Log.h"
#include "Application/Monitoring/LogDate.h"
#include "Configuration/Coding/ConfigurationEnum.h"

#include <QTimer>

namespace vestril::app {

namespace {
// No format for the system installer: writeNextLine would then leave the date out, and
// startSimulation queues no lines for it anyway.
std::optional<LogDateFormat> dateFormatOf(config::MonitorAppInstaller installer) {
    using Installer = config::MonitorAppInstaller;
    switch (installer) {
    case Installer::jamf:
        return LogDateFormat::jamf;
    case Installer::airWatch:
        return LogDateFormat::airWatch;
    case Installer::managed:
        return LogDateFormat::managed;
    case Installer::intune:
        return LogDateFormat::intune;
    case Installer::system:
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

LogSimulator::LogSimulator(std::string destinationLogFilePath, config::MonitorAppInstaller installer,
                           std::vector<std::string> monitorNames, SimulationTiming timing)
    : m_destinationLogFilePath(std::move(destinationLogFilePath)), m_installer(installer),
      m_monitorNames(std::move(monitorNames)), m_timing(timing) {}

LogSimulator::~LogSimulator() {
    closeFile();
}

bool LogSimulator::isRunning() const {
    // The timer is null before the first start and is kept, stopped, after the end, so its
    // existence alone does not tell whether a run is on.
    return m_installTimer && m_installTimer->isActive();
}

std::string LogSimulator::stateText() const {
    return installationStateForSimulation ? std::string(displayText(*installationStateForSimulation)) : "";
}

void LogSimulator::closeFile() {
    if (m_fileHandle)
        std::fclose(m_fileHandle);
    // Cleared so that a restart, the end and the destructor can all call this without closing the
    // same handle twice.
    m_fileHandle = nullptr;
}

void LogSimulator::startSimulation() {
    using Installer = config::MonitorAppInstaller;
    const auto installerText = std::string(config::rawText(m_installer));
    closeFile();
    // Opened for writing only when it exists, as a file handle for writing is.
    m_fileHandle = std::fopen(m_destinationLogFilePath.c_str(), "r+");
    if (!m_fileHandle)
        log().warning(installerText + " log simulation: can't write at path: " + m_destinationLogFilePath);

    // A restart begins again from the first line.
    m_simulationLines.clear();
    switch (m_installer) {
    case Installer::jamf:
        // Two lines a monitor: two monitors make four lines, written at 0, 10, 20 and 30 s with
        // the default interval, and the tick at 40 s finds the queue empty and ends the run.
        for (const auto& name : m_monitorNames) {
            m_simulationLines.push_back("ZKTarvo Installing " + name + "...");
            m_simulationLines.push_back("ZKTarvo Successfully installed " + name + ".");
        }
        break;
    case Installer::intune:
        for (const auto& name : m_monitorNames) {
            m_simulationLines.push_back("Starting app binary download for mac app policy. PolicyID: "
                                        "e7d702d3-a5b5-4673-8f86-5e5e061adbb9, "
                                        "AppName: " +
                                        name);
            m_simulationLines.push_back(
                "Successfully installed all apps PolicyID: e7d702d3-a5b5-4673-8f86-5e5e061adbb9, AppName: " +
                name);
        }
        break;
    case Installer::managed:
        for (const auto& name : m_monitorNames) {
            m_simulationLines.push_back("Managed simulation: Received monitor update notification. [ name: " +
                                        name + ", state: installing ]");
            m_simulationLines.push_back("Managed simulation: Received monitor update notification. [ name: " +
                                        name + ", state: installed ]");
        }
        break;
    case Installer::airWatch:
        // The state has to be set before the start, as it chooses between the two logs; without it
        // no line is queued and no new timer is made.
        if (!installationStateForSimulation)
            return;
        for (const auto& name : m_monitorNames) {
            if (*installationStateForSimulation == InstallationState::installing)
                m_simulationLines.push_back("Downloading " + name + ".dmg...");
            else if (*installationStateForSimulation == InstallationState::installed)
                m_simulationLines.push_back("Install of " + name + ": SUCCESSFUL");
        }
        break;
    // Nothing is queued, so the direct call of writeNextLine below ends the run at once.
    case Installer::system:
        break;
    }

    m_installTimer = std::make_unique<QTimer>();
    std::weak_ptr<LogSimulator> weakSelf = weak_from_this();
    const auto lineInterval = static_cast<int>(m_timing.lineInterval.count());
    // The lock keeps the simulator alive while a line is written; a tick after its release does
    // nothing.
    QObject::connect(m_installTimer.get(), &QTimer::timeout, [weakSelf, lineInterval] {
        if (const auto simulator = weakSelf.lock()) {
            // Matters after a delayed start, whose first tick comes after the shorter delay: with
            // the defaults the lines then come at 3, 13 and 23 s.
            if (simulator->m_installTimer->interval() != lineInterval)
                simulator->m_installTimer->setInterval(lineInterval);
            simulator->writeNextLine();
        }
    });
    const bool delayed =
        m_installer == Installer::airWatch && installationStateForSimulation == InstallationState::installed;
    if (delayed) {
        m_installTimer->start(static_cast<int>(m_timing.airWatchInstalledDelay.count()));
    } else {
        m_installTimer->start(lineInterval);
        // The first tick comes a whole interval after the start, so the first line is written
        // directly.
        writeNextLine();
    }
    log().info("Started install log simulation for " + installerText);
}

void LogSimulator::writeNextLine() {
    if (m_simulationLines.empty()) {
        endSimulation();
        return;
    }
    const auto line = std::move(m_simulationLines.front());
    m_simulationLines.pop_front();
    const auto format = dateFormatOf(m_installer);
    const auto text = (format ? formatLogDate(LogClock::now(), *format) : std::string()) + " " + line + "\n";
    // Without a file the lines are still taken off the queue and logged, so the run ends at the
    // same time.
    if (m_fileHandle) {
        // A file opened with "r+" starts at its first byte; without the seek the first line would
        // overwrite what is there.
        std::fseek(m_fileHandle, 0, SEEK_END);
        std::fwrite(text.data(), 1, text.size(), m_fileHandle);
        // Without the flush the line could stay in the stream's buffer, and whoever follows the
        // file would see it late.
        std::fflush(m_fileHandle);
    }
    log().info(std::string(config::rawText(m_installer)) + " " + stateText() + " simulation: " + text);
}

void LogSimulator::endSimulation() {
    if (m_installTimer)
        m_installTimer->stop();
    closeFile();
    log().info("Install log simulation for " + std::string(config::rawText(m_installer)) + " " + stateText() +
               " ended");
}

} // namespace vestril::app
