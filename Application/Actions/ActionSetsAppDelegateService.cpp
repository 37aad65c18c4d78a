/*
 * Hands every action set carrying the launch trigger to the dispatcher when the application has
 * finished launching. The dispatcher comes from a function called at that moment, not at
 * construction, and the sets are asked for then too.
 */
#include "Application/Actions/ActionSetsAppDelegateService.h"

#include "Application/Actions/ActionDispatcher.h"
#include "Configuration/Sections/Configuration.h"

#include <algorithm>

namespace vestril::app {

ActionSetsAppDelegateService::ActionSetsAppDelegateService(CurrentConfiguration& current)
    : ActionSetsAppDelegateService(
          Config<std::vector<config::TriggeredActionSetItem>>(
              [](const config::Configuration& configuration) { return configuration.actionSets; }, current),
          [] { return ActionDispatcher::shared(); }) {}

ActionSetsAppDelegateService::ActionSetsAppDelegateService(
    Config<std::vector<config::TriggeredActionSetItem>> actionSets,
    std::function<std::shared_ptr<ActionDispatcherProtocol>()> dispatcher)
    : m_actionSets(std::move(actionSets)), m_dispatcher(std::move(dispatcher)) {}

void ActionSetsAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    const config::ActionTrigger launch(config::ActionTrigger::Launch{});
    const auto dispatcher = m_dispatcher();
    for (auto& item : m_actionSets.wrappedValue()) {
        const auto triggers = item.triggers->rawValue();
        if (std::find(triggers.begin(), triggers.end(), launch) != triggers.end()) {
            // The item is moved into the dispatched set, so its triggers have to be examined
            // before this point. A set that lists launch among several triggers is dispatched
            // once, since the search stops at the first match.
            dispatcher->dispatch(ActionSet(std::move(item)));
        }
    }
}

} // namespace vestril::app
