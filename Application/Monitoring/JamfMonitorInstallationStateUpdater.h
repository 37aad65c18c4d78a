/*
 * Declares the updater for the Jamf agent's log. It adds to the base class the line expressions
 * and a record of visited monitors, which lasts from one line to the next until
 * willParseNewLines() clears it.
 */
#pragma once

#include "Application/Monitoring/MonitorInstallationStateUpdater.h"

namespace vestril::app {

// The Jamf agent's log: "Installing <package>.pkg...", "Successfully installed <package>.pkg.",
// "Installation failed ... <package>.pkg.".
class JamfMonitorInstallationStateUpdater final : public MonitorInstallationStateUpdater {
public:
    explicit JamfMonitorInstallationStateUpdater(
        const ApplicationMonitors& monitors = appMonitorsWrapper().wrappedValue());

    std::optional<Regex> regex(InstallationState state) const override;
    void willParseNewLines() override { m_visitedMonitors.clear(); }
    void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) override;

private:
    VisitedMonitors m_visitedMonitors;
};

} // namespace vestril::app
