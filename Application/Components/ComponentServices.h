#pragma once

#include "Application/Components/AppMonitors/MonitoredApplication.h"

#include <functional>
#include <string>

namespace vestril::config {
class ActionSetItem;
}

namespace vestril::app {

// Where a button's click sends its action set and custom trigger: the dispatcher, which runs the set
// with its new identifier on its own queues, and the custom trigger handler of the moment. Either
// left empty drops what would go there.
struct ButtonRuntime {
    std::function<void(const config::ActionSetItem& onClick, const std::string& identifier)>
        dispatchActionSet;
    std::function<void(const std::string& trigger)> fireCustomTrigger;
};

// What the component views use beyond their item, their configuration and the variables store;
// the composition fills it with the application's own, the factory hands each kind its part.
struct ComponentServices {
    ButtonRuntime button;
    // The application monitors of the running monitor manager, read at each use; empty: none.
    std::function<MonitoredApplications()> appMonitors;
};

} // namespace vestril::app
