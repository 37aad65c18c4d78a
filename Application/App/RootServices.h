#pragma once

#include "Application/Components/ComponentServices.h"

#include <memory>

namespace vestril::app {

class APIRequestManager;
class AppManager;

// What the composition hands on from the root to the views and services it makes.

// The application's own component services: the buttons send their action sets to the process's
// dispatcher and their custom triggers to the root's action-set manager of the moment; the
// monitoring tables read the root's monitor manager.
ComponentServices componentServicesOf(AppManager& root);

// The root's API request manager, made on first use over the root's variables store and
// configuration.
std::shared_ptr<APIRequestManager> apiRequestManagerOf(AppManager& root);

} // namespace vestril::app
