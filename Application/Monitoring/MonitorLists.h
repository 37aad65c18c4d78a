#pragma once

#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Monitoring/FileMonitor.h"
#include "Application/Variables/FieldWrappers.h"

#include <functional>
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

// Where a reader finds the monitor manager; none before monitoring was set up.
using MonitorListsSource = std::function<std::shared_ptr<const MonitorLists>()>;

// The wrappers through which everything else reads the monitors: the manager's lists at the moment
// of the read, the empty list while there is no manager (or no source).
Monitoring<MonitorLists, ApplicationMonitors> appMonitorsWrapper(MonitorListsSource manager);
Monitoring<MonitorLists, FileMonitors> fileMonitorsWrapper(MonitorListsSource manager);
Monitoring<MonitorLists, MonitorList> monitorsWrapper(MonitorListsSource manager);

} // namespace vestril::app
