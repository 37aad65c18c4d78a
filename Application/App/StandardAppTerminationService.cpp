/*
 * Builds the two process-wide objects that decide whether and how the application ends: the
 * service that runs termination actions and the gate that guards quitting. Each is a
 * function-local static, created on the first call of its accessor. They refer to each other, and
 * each reaches the other only through a callback, so creating one doesn't call the other's
 * accessor from here.
 */
#include "Application/App/AppLifecycle.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Manager/AppManager.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Termination/AppTerminationService.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Sections/Configuration.h"

namespace vestril::app {

// The process's termination service, wired here because ending the application is the life cycle's.
AppTerminationService& AppTerminationService::shared() {
    // Both configuration readers here take a selector and the current configuration, so creating
    // either object first brings up the application manager.
    static AppTerminationService service(Dependencies{
        Config<std::vector<config::TriggeredActionSetItem>>(
            [](const config::Configuration& configuration) { return configuration.actionSets; },
            AppManager::shared().current()),
        [] { return ActionSetRunner::shared(); },
        [] { AppTerminationManager::shared().setTerminationActionsPending(false); },
        [] { AppLifecycle::terminateCurrent(); },
        [](const config::ParsedCondition& condition) {
            // The store and the configuration are fetched when a condition is evaluated, so the
            // result reflects the variables at that moment.
            return evaluateCondition(condition, ContentManager::shared(), AppManager::shared().current());
        }});
    return service;
}

// The process's quit gate, on the application's configuration and termination service.
AppTerminationManager& AppTerminationManager::shared() {
    // The service is passed as a callback; calling its accessor directly here would tie the two
    // static initialisations together, and re-entering one that is still running is undefined
    // behaviour.
    static AppTerminationManager gate(
        Config<bool>(
            [](const config::Configuration& configuration, const config::PluginList& fillers) {
                // This selector also takes the fillers, because the setting is resolved with them
                // and not read as a plain value.
                return configuration.navigation.userCanQuitIfInstallationIsIncomplete->wrappedValue(fillers);
            },
            AppManager::shared().current()),
        []() -> AppTermination& { return AppTerminationService::shared(); },
        NotificationCenter::defaultCenter(), ContentManager::shared());
    return gate;
}

} // namespace vestril::app
