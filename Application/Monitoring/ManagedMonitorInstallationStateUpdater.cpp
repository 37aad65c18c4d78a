/*
 * Sets the states of the managed-installation monitors from log lines. regex gives the pattern
 * that recognises a line of a state, and systemMonitor passes a reported line on to the base
 * class, which takes the name out and sets the monitors it designates. The visited list, emptied
 * before a new batch, keeps an older line from overriding a newer one.
 */
#include "Application/Monitoring/ManagedMonitorInstallationStateUpdater.h"

#include "Application/Core/Domain.h"

namespace vestril::app {

ManagedMonitorInstallationStateUpdater::ManagedMonitorInstallationStateUpdater(
    const ApplicationMonitors& monitors)
    : MonitorInstallationStateUpdater(config::MonitorAppInstaller::managed, monitors),
      m_visitedMonitors(Domain::bundleIdentifier() +
                        ".ManagedMonitorInstallationStateUpdater.visitedMonitors") {}

std::optional<Regex> ManagedMonitorInstallationStateUpdater::regex(InstallationState state) const {
    switch (state) {
    case InstallationState::installing:
        // The pattern looks for the word anywhere in the line: "[ name: Foo, state: installing ]"
        // matches here and not the "installed" pattern.
        return Regex::ownPattern(".*installing.*", RegexBudget::growsWithText);
    case InstallationState::installed:
        return Regex::ownPattern(".*installed.*", RegexBudget::growsWithText);
    case InstallationState::installationFailed:
        return Regex::ownPattern(".*failed.*", RegexBudget::growsWithText);
    case InstallationState::notInstalled:
        return Regex::ownPattern(".*notInstalled.*", RegexBudget::growsWithText);
    }
    return std::nullopt;
}

void ManagedMonitorInstallationStateUpdater::systemMonitor(SystemMonitor&, InstallationState state,
                                                           const std::string& text) {
    setStatesByName(state, text, m_visitedMonitors);
}

} // namespace vestril::app
