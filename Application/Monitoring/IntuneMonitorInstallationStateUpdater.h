#pragma once

#include "Application/Monitoring/MonitorInstallationStateUpdater.h"

namespace vestril::app {

// The Intune agent's log: a monitor with a "PolicyID" is designated by the line's "PolicyID: "
// field, one without by its "AppName: " field, case ignored.
class IntuneMonitorInstallationStateUpdater final : public MonitorInstallationStateUpdater {
public:
    explicit IntuneMonitorInstallationStateUpdater(const ApplicationMonitors& monitors);

    std::optional<Regex> regex(InstallationState state) const override;
    void willParseNewLines() override { m_visitedMonitors.clear(); }
    // Each monitor takes the state of the newest line that names it: once all have one, the
    // older lines are passed over anyway.
    bool olderLinesChangeNothing() const override { return m_visitedMonitors.containsAll(monitors()); }
    // Designated by its policy identifier when it has one, else by its name.
    bool lineMayChangeAMonitor(std::string_view line) const override;
    void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) override;

private:
    VisitedMonitors m_visitedMonitors;
};

} // namespace vestril::app
