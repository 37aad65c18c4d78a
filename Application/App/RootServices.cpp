/*
 * Connects views and services to the application root through callbacks. They look up the root's
 * managers when called, not when made, so a manager that appears or changes later is still found.
 * The root is captured by reference and must outlive what is built here.
 */
#include "Application/App/RootServices.h"

#include "Application/Actions/ActionDispatcher.h"
#include "Application/Actions/ActionSetManager.h"
#include "Application/Components/AppMonitors/ManagedApplications.h"
#include "Application/Manager/AppManager.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Requests/APIRequestManager.h"

namespace vestril::app {

ComponentServices componentServicesOf(AppManager& root) {
    ComponentServices services;
    services.button.dispatchActionSet = [](const config::ActionSetItem& onClick,
                                           const std::string& identifier) {
        ActionDispatcher::shared()->dispatch(onClick, identifier);
    };
    services.button.fireCustomTrigger = [&root](const std::string& trigger) {
        // No manager before the start step has made one: nothing is listening yet.
        if (const auto manager = root.actionSetManager()) {
            manager->dispatchSetsFor(trigger);
        }
    };
    services.appMonitors = managedApplications([&root] { return root.monitorManager(); });
    return services;
}

std::shared_ptr<APIRequestManager> apiRequestManagerOf(AppManager& root) {
    // The root gets a factory rather than a finished manager, so the settings store and the
    // configuration are read only if the factory is called.
    return root.apiRequestManager(
        [&root] { return APIRequestManager::create(*root.settings().store, root.current()); });
}

} // namespace vestril::app
