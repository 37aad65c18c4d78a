#pragma once

#include "Application/Monitoring/MonitorInstallationStateUpdater.h"

namespace vestril::app {

// The managed-installation log: lines in the form of the application's own log line for a monitor
// update ("... Received monitor update notification. [ name: <name>, state: <state> ]").
class ManagedMonitorInstallationStateUpdater final : public MonitorInstallationStateUpdater {
public:
    explicit ManagedMonitorInstallationStateUpdater(const ApplicationMonitors& monitors);

    std::optional<Regex> regex(InstallationState state) const override;
    void willParseNewLines() override { m_visitedMonitors.clear(); }
    // Each monitor takes the state of the newest line that names it: once all have one, the
    // older lines are passed over anyway.
    bool olderLinesChangeNothing() const override { return m_visitedMonitors.containsAll(monitors()); }
    bool lineMayChangeAMonitor(std::string_view line) const override {
        return namesAMonitorToVisit(line, m_visitedMonitors);
    }
    void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) override;

private:
    VisitedMonitors m_visitedMonitors;
};

} // namespace vestril::app
