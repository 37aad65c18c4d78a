#pragma once

#include "Application/Termination/ActionSetRunner.h"
#include "Application/Termination/AppTermination.h"
#include "Application/Variables/FieldWrappers.h"

#include <functional>
#include <memory>
#include <vector>

namespace vestril::config {
class ParsedCondition;
}

namespace vestril::app {

// Runs every action set triggered on termination, each in its own run inside one group, and once
// all have completed asks the application to terminate, on the main queue. It does not consult the
// quit gate: the terminate-application action calls it directly.
class AppTerminationService : public AppTermination {
public:
    struct Dependencies {
        Config<std::vector<config::TriggeredActionSetItem>> actionSets;
        // The runner of the moment; none leaves every set finished at once.
        std::function<std::shared_ptr<ActionSetRunner>()> runner;
        // Called each time a termination set completes: the gate's pending flag is cleared.
        std::function<void()> setCompleted;
        // The application's terminate request, called on the main queue.
        std::function<void()> terminate;
        // Throws when the condition cannot be evaluated.
        std::function<bool(const config::ParsedCondition&)> evaluate;
    };

    explicit AppTerminationService(Dependencies dependencies);

    void terminateApplication() override;

private:
    Dependencies m_dependencies;
};

} // namespace vestril::app
