#pragma once

#include "Application/Core/ThreadSafe.h"
#include "Application/Monitoring/LogDate.h"
#include "Application/Monitoring/MonitorInstallationStateUpdater.h"

#include <map>
#include <mutex>

namespace vestril::app {

// The AirWatch agent's two logs, merged by the date of each line: a monitor only takes the state of
// a line that is not older than the last line applied to it.
class AirWatchMonitorInstallationUpdater final : public MonitorInstallationStateUpdater {
public:
    explicit AirWatchMonitorInstallationUpdater(const ApplicationMonitors& monitors);

    std::optional<Regex> regex(InstallationState state) const override;
    void willParseNewLines() override {}
    // Called from both parsers' queues: one line is handled at a time, so that comparing and storing
    // a monitor's date and setting its state are one step.
    void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) override;

private:
    std::optional<Regex> m_dateRegex;
    std::mutex m_lineMutex;
    ThreadSafe<std::map<QUuid, LogClock::time_point>> m_monitorsLastUpdate;
};

} // namespace vestril::app
