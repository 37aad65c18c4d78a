/*
 * Reads installation states from the Jamf agent's log. regex() picks the lines for a state, and
 * systemMonitor() passes such a line to setStatesByName() together with the record of visited
 * monitors, which willParseNewLines() empties.
 */
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"

#include "Application/Core/Domain.h"

namespace vestril::app {

JamfMonitorInstallationStateUpdater::JamfMonitorInstallationStateUpdater(const ApplicationMonitors& monitors)
    : MonitorInstallationStateUpdater(config::MonitorAppInstaller::jamf, monitors),
      m_visitedMonitors(Domain::bundleIdentifier() + ".JamfMonitorInstallationStateUpdater.visitedMonitors") {
}

std::optional<Regex> JamfMonitorInstallationStateUpdater::regex(InstallationState state) const {
    switch (state) {
    case InstallationState::installing:
        // The escaped dots are literal and all three are needed: `Installing Foo.pkg...` matches,
        // `Installing Foo.pkg.` does not.
        return Regex::ownPattern(R"(.*Installing.*pkg\.\.\.)", RegexBudget::growsWithText);
    case InstallationState::installed:
        return Regex::ownPattern(R"(.*Successfully installed.*pkg\.)", RegexBudget::growsWithText);
    case InstallationState::installationFailed:
        return Regex::ownPattern(R"(.*Installation failed.*pkg\.)", RegexBudget::growsWithText);
    case InstallationState::notInstalled:
        // This state is not read from the log, so it has no expression.
        return std::nullopt;
    }
    return std::nullopt;
}

void JamfMonitorInstallationStateUpdater::systemMonitor(SystemMonitor&, InstallationState state,
                                                        const std::string& text) {
    setStatesByName(state, text, m_visitedMonitors);
}

} // namespace vestril::app
