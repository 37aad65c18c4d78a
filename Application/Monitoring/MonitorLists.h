#pragma once

#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Monitoring/FileMonitor.h"
#include "Application/Variables/FieldWrappers.h"

#include <memory>
#include <vector>

namespace vestril::app {

using ApplicationMonitors = std::vector<std::shared_ptr<Monitors::Application>>;
using FileMonitors = std::vector<std::shared_ptr<Monitors::File>>;
using MonitorList = std::vector<std::shared_ptr<Monitor>>;

// What the monitor manager offers the rest of the application: its monitors, fixed after start.
class MonitorLists {
public:
    virtual ~MonitorLists() = default;
    virtual ApplicationMonitors appMonitors() const = 0;
    virtual FileMonitors fileMonitors() const = 0;
    // The application monitors, then the file monitors.
    virtual MonitorList monitors() const = 0;
};

// The application's monitor manager, none before monitoring was set up.
std::shared_ptr<const MonitorLists> currentMonitorManager();
void setCurrentMonitorManager(std::shared_ptr<const MonitorLists> manager);

// The wrappers through which everything else reads the monitors: the manager's lists at the moment
// of the read, the empty list while there is no manager.
Monitoring<MonitorLists, ApplicationMonitors> appMonitorsWrapper();
Monitoring<MonitorLists, FileMonitors> fileMonitorsWrapper();
Monitoring<MonitorLists, MonitorList> monitorsWrapper();

} // namespace vestril::app
