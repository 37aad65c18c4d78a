#pragma once

#include "Application/Components/AppMonitors/MonitoredApplication.h"

#include <memory>

namespace vestril::app {

namespace Monitors {
class Application;
}

// An application monitor of the monitor manager as the monitoring table reads it.
std::shared_ptr<MonitoredApplication> managedApplication(std::shared_ptr<Monitors::Application> monitor);

} // namespace vestril::app
