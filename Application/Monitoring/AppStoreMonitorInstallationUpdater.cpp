/*
 * Combines two sources that report through the same callback: installer log lines, which announce
 * a download by bundle identifier, and plain application names from the folder poller. The text
 * itself decides which path a report takes. A log line can only move a monitor from not installed
 * to the reported state, while a poller report sets its state unconditionally. One mutex covers
 * both paths, so the check and the change of a state are not split by another report.
 */
#include "Application/Monitoring/AppStoreMonitorInstallationUpdater.h"

#include "Application/Monitoring/TextCase.h"

#include <filesystem>

namespace vestril::app {

AppStoreMonitorInstallationUpdater::AppStoreMonitorInstallationUpdater(const ApplicationMonitors& monitors)
    : MonitorInstallationStateUpdater(config::MonitorAppInstaller::system, monitors),
      m_appStoreDownloadFolderPathRegex(
          Regex::ownPattern(appStoreDownloadFolderPathRegexPattern, RegexBudget::growsWithText)) {}

std::optional<Regex> AppStoreMonitorInstallationUpdater::regex(InstallationState state) const {
    // The log is searched only for starting downloads; the other states reach the monitors through
    // the poller's names.
    if (state == InstallationState::installing)
        return Regex::ownPattern("(?m)<id=.*$", RegexBudget::growsWithText);
    return std::nullopt;
}

void AppStoreMonitorInstallationUpdater::systemMonitor(SystemMonitor&, InstallationState state,
                                                       const std::string& text) {
    std::lock_guard report(m_reportMutex);
    // The marker "<id=" is also how the pattern above begins, so a line found by it goes to the
    // log path.
    if (text.find("<id=") != std::string::npos)
        applyInstallerLogLine(state, text);
    else
        applyApplicationName(state, text);
}

// Runs with the report mutex held by the caller; the mutex is not recursive and must not be locked
// again here.
void AppStoreMonitorInstallationUpdater::applyInstallerLogLine(InstallationState state,
                                                               const std::string& text) {
    const auto regex = getSoftwareRegex(state, false);
    if (!regex)
        return;
    const auto bundleIdentifier = firstMatchText(*regex, text);
    if (!bundleIdentifier || !m_appStoreDownloadFolderPathRegex)
        return;
    const auto folder = firstMatchText(*m_appStoreDownloadFolderPathRegex, text);
    if (!folder)
        return;
    for (const auto& monitor : monitors()) {
        const auto identifier = monitor->item().packageIdentifier->wrappedValue();
        // Unlike the poller's names, identifiers must match as a whole, apart from case; an item
        // without one is passed over.
        if (!identifier || !equalsIgnoringCase(*identifier, *bundleIdentifier))
            continue;
        // Keeps a log line from setting an application that is already installing or installed
        // back to installing.
        if (monitor->installationState() != InstallationState::notInstalled)
            continue;
        std::error_code error;
        // A line may tell of a download whose folder is gone by now; it then changes nothing. An
        // error during the check counts as a missing folder.
        if (!std::filesystem::exists(*folder, error))
            continue;
        monitor->setInstallationState(state);
    }
}

void AppStoreMonitorInstallationUpdater::applyApplicationName(InstallationState state,
                                                              const std::string& name) {
    for (const auto& monitor : monitors()) {
        // Part of the name is enough: "Foo Pro" also updates a monitor named "Foo".
        if (containsIgnoringCase(name, monitor->name()))
            monitor->setInstallationState(state);
    }
}

} // namespace vestril::app
