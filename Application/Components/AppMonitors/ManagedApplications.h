#pragma once

#include "Application/Components/AppMonitors/MonitoredApplication.h"
#include "Application/Monitoring/MonitorLists.h"

#include <functional>
#include <memory>

namespace vestril::app {

namespace Monitors {
class Application;
}

// An application monitor of the monitor manager as the monitoring table reads it.
std::shared_ptr<MonitoredApplication> managedApplication(std::shared_ptr<Monitors::Application> monitor);

// The application monitors of the monitor manager the source gives at each read, as the monitoring
// table reads them; none while it gives none.
std::function<MonitoredApplications()> managedApplications(MonitorListsSource manager);

} // namespace vestril::app
