#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Actions/ActionSetItem.h"

#include <functional>
#include <memory>
#include <vector>

namespace vestril::app {

class ActionDispatcherProtocol;

// Runs, once, the action sets that carry the launch trigger, when launching has finished.
class ActionSetsAppDelegateService : public AppDelegateService {
public:
    // The action sets of that configuration, run by the process's dispatcher.
    explicit ActionSetsAppDelegateService(CurrentConfiguration& configuration);
    ActionSetsAppDelegateService(Config<std::vector<config::TriggeredActionSetItem>> actionSets,
                                 std::function<std::shared_ptr<ActionDispatcherProtocol>()> dispatcher);

    void applicationDidFinishLaunching(const AppNotification& notification) override;

private:
    Config<std::vector<config::TriggeredActionSetItem>> m_actionSets;
    std::function<std::shared_ptr<ActionDispatcherProtocol>()> m_dispatcher;
};

} // namespace vestril::app
