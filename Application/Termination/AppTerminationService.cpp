/*
 * Runs the termination action sets and asks the application to terminate when the last one is
 * done. Each set enters a dispatch group and leaves it once, whether it is skipped or completed,
 * and the terminate call waits on that group. With three sets of which one has a false condition,
 * the group is entered three times, left once at once and twice by completions.
 */
#include "Application/Termination/AppTerminationService.h"

#include "Application/Logging/Logger.h"
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Platform/Dispatch/DispatchGroup.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace vestril::app {

namespace {

// One termination trigger among several is enough for the set to run at quit.
bool hasTerminationTrigger(const config::TriggeredActionSetItem& set) {
    const auto triggers = set.triggers->wrappedValue();
    return std::any_of(triggers.begin(), triggers.end(), [](const config::ActionTrigger& trigger) {
        return trigger.as<config::ActionTrigger::Termination>() != nullptr;
    });
}

} // namespace

AppTerminationService::AppTerminationService(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)) {}

void AppTerminationService::terminateApplication() {
    platform::DispatchGroup group;
    std::vector<ActionSet> sets;
    // A quit asked for while the fatal configuration alert shows: there is nothing to run.
    auto items = m_dependencies.actionSets.isAvailable() ? m_dependencies.actionSets.wrappedValue()
                                                         : std::vector<config::TriggeredActionSetItem>{};
    for (auto& item : items) {
        if (hasTerminationTrigger(item)) {
            sets.emplace_back(std::move(item));
        }
    }
    const auto runner = m_dependencies.runner ? m_dependencies.runner() : nullptr;
    for (auto& set : sets) {
        // Entered before the work is queued; otherwise the group could look empty while a set
        // still waits to start.
        group.enter();
        if (const auto condition = set.item.condition->wrappedValue()) {
            bool holds = false;
            try {
                // A condition that throws is logged and counts as not holding, so its set is
                // skipped and the quit goes on.
                holds = m_dependencies.evaluate(condition->condition());
            } catch (const std::exception& error) {
                Logger::error(LogSubject::actions, error.what());
            }
            if (!holds) {
                group.leave();
                continue;
            }
        }
        if (!runner) {
            group.leave();
            continue;
        }
        // The task owns the runner, the set and a copy of the callback, because this method
        // returns before the task has to finish.
        platform::GlobalQueue::shared(platform::QualityOfService::background)
            .async([runner, set = std::move(set), group, setCompleted = m_dependencies.setCompleted] {
                // A second call of the completion must not leave the group twice.
                auto completed = std::make_shared<std::atomic<bool>>(false);
                runner->run(set, [group, setCompleted, completed](bool) mutable {
                    if (completed->exchange(true)) {
                        return;
                    }
                    if (setCompleted) {
                        setCompleted();
                    }
                    group.leave();
                });
            });
    }
    // Registered after the loop, when every set has entered the group. If no set was found,
    // nothing holds the terminate call back.
    group.notify(platform::MainQueue::shared(), m_dependencies.terminate);
}

} // namespace vestril::app
