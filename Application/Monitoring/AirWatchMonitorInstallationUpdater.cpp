/*
 * Applies lines of the AirWatch logs to the monitored applications. The pattern for a state picks
 * the relevant part of a line, the monitors named in it are found, and the date in the line
 * decides whether it is still news for each of them. The last applied date is kept per monitor
 * identifier, so one application's progress does not hold back another's.
 */
#include "Application/Monitoring/AirWatchMonitorInstallationUpdater.h"

#include "Application/Monitoring/TextCase.h"

namespace vestril::app {

AirWatchMonitorInstallationUpdater::AirWatchMonitorInstallationUpdater(const ApplicationMonitors& monitors)
    : MonitorInstallationStateUpdater(config::MonitorAppInstaller::airWatch, monitors),
      m_dateRegex(
          Regex::ownPattern(R"((?m)[A-Z][a-z]* [0-9]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} (\+|\-)[0-9]{4})",
                            RegexBudget::growsWithText)),
      m_monitorsLastUpdate() {}

std::optional<Regex> AirWatchMonitorInstallationUpdater::regex(InstallationState state) const {
    switch (state) {
    case InstallationState::installing:
        return Regex::ownPattern(".*Downloading .*", RegexBudget::growsWithText);
    case InstallationState::installed:
        return Regex::ownPattern(".*Install of .*", RegexBudget::growsWithText);
    case InstallationState::installationFailed:
        // No pattern stands for a failure, so this updater has no text by which to recognise one.
        return std::nullopt;
    case InstallationState::notInstalled:
        return Regex::ownPattern(".*Removal of .*", RegexBudget::growsWithText);
    }
    return std::nullopt;
}

void AirWatchMonitorInstallationUpdater::systemMonitor(SystemMonitor&, InstallationState state,
                                                       const std::string& text) {
    std::lock_guard line(m_lineMutex);
    const auto regex = getSoftwareRegex(state, false);
    if (!regex)
        return;
    const auto name = firstMatchText(*regex, text);
    if (!name)
        return;
    for (const auto& monitor : monitors()) {
        // The name may stand anywhere in the matched text, so a line about "Foo Pro" applies to a
        // monitor named "Foo" as well.
        if (!containsIgnoringCase(*name, monitor->name()))
            continue;
        if (!m_dateRegex)
            continue;
        const auto dateText = firstMatchText(*m_dateRegex, text);
        const auto date = dateText ? parseAirWatchDate(*dateText) : std::nullopt;
        // Without a readable date the line cannot be ordered against the others, so it is dropped.
        if (!date)
            continue;
        const auto identifier = monitor->identifier();
        const bool older = m_monitorsLastUpdate.mutate([&](auto& lastUpdates) {
            const auto last = lastUpdates.find(identifier);
            // Only a strictly older line is refused. After 10:15:30 was applied, a line of
            // 10:15:29 is skipped, while another of 10:15:30 still counts, so within one second
            // the line handled last wins. A monitor without a stored date accepts its first line.
            return last != lastUpdates.end() && *date < last->second;
        });
        if (older)
            continue;
        m_monitorsLastUpdate.mutate([&](auto& lastUpdates) { lastUpdates[identifier] = *date; });
        monitor->setInstallationState(state);
    }
}

} // namespace vestril::app
