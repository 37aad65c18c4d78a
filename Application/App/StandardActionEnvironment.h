#pragma once

#include "Application/Actions/ActionEnvironment.h"

namespace vestril::app {

class AppManager;

// The application's services for its actions: the process-wide ones, the views the actions open and
// what the root owns (its configuration, the quit gate's termination service, the action-set
// manager of the moment). The root makes its dispatcher with it.
ActionEnvironment standardActionEnvironment(AppManager& root);

} // namespace vestril::app
