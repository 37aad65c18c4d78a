#pragma once

#include <memory>

namespace vestril::app {

class APIRequestManager;
class AppManager;

// What the composition hands on from the root to the views and services it makes.

// The root's API request manager, made on first use over the root's variables store and
// configuration.
std::shared_ptr<APIRequestManager> apiRequestManagerOf(AppManager& root);

} // namespace vestril::app
