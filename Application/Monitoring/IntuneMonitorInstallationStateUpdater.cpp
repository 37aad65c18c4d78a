/*
 * Turns lines of the Intune agent's log into installation states of the monitored applications.
 * regex() tells which lines stand for which state, and systemMonitor() then looks for the monitors
 * such a line designates and sets them. m_visitedMonitors ties the calls together:
 * willParseNewLines() empties it, and from then on the first line that designates a monitor
 * settles its state.
 */
#include "Application/Monitoring/IntuneMonitorInstallationStateUpdater.h"

#include "Application/Core/Domain.h"
#include "Application/Monitoring/TextCase.h"

namespace vestril::app {

IntuneMonitorInstallationStateUpdater::IntuneMonitorInstallationStateUpdater(
    const ApplicationMonitors& monitors)
    : MonitorInstallationStateUpdater(config::MonitorAppInstaller::intune, monitors),
      m_visitedMonitors(Domain::bundleIdentifier() +
                        ".IntuneMonitorInstallationStateUpdater.visitedMonitors") {}

std::optional<Regex> IntuneMonitorInstallationStateUpdater::regex(InstallationState state) const {
    switch (state) {
    case InstallationState::installing:
        return Regex::ownPattern(".*Starting app binary download.*", RegexBudget::growsWithText);
    case InstallationState::installed:
        return Regex::ownPattern(".*Successfully installed all apps.*", RegexBudget::growsWithText);
    case InstallationState::installationFailed:
        // The alternation sits inside a group and the `|` before it is escaped, so
        // `AppInstallManager+Logging | ` remains a literal text that a match must hold.
        return Regex::ownPattern(R"(.*AppInstallManager\+Logging \| (Error downloading|Error installing).*)",
                                 RegexBudget::growsWithText);
    case InstallationState::notInstalled:
        return std::nullopt;
    }
    return std::nullopt;
}

bool IntuneMonitorInstallationStateUpdater::lineMayChangeAMonitor(std::string_view line) const {
    return namesAMonitorToVisit(line, m_visitedMonitors, [](const Monitors::Application& monitor) {
        // Has to be the same choice as in systemMonitor(): if the two differed, a line that sets a
        // monitor there could be ruled out here.
        return monitor.item().policyID->wrappedValue().value_or(monitor.name());
    });
}

void IntuneMonitorInstallationStateUpdater::systemMonitor(SystemMonitor&, InstallationState state,
                                                          const std::string& text) {
    for (const auto& monitor : monitors()) {
        const auto policyID = monitor->item().policyID->wrappedValue();
        const auto regex = getSoftwareRegex(state, policyID.has_value());
        if (!regex)
            continue;
        const auto designation = firstMatchText(*regex, text);
        if (!designation)
            continue;
        if (!containsIgnoringCase(*designation, policyID ? *policyID : monitor->name()))
            continue;
        // A monitor that already took a state keeps it until the next clear, while others named by
        // the same line still get theirs.
        if (m_visitedMonitors.contains(monitor->identifier()))
            continue;
        m_visitedMonitors.append(monitor->identifier());
        monitor->setInstallationState(state);
    }
}

} // namespace vestril::app
