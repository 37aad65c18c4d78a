/*
 * Turns a set item into built actions and runs them on the shared background queue. The overloads
 * that take a set check its condition and then join the overload for built actions, which run()
 * calls directly. From there a chained run advances through the actions' own completions, each
 * starting the next action, while a parallel run starts its actions in a row and waits for their
 * reports in a dispatch group. Chained runs share the map of pending lists, which is reached
 * through mutate().
 */
#include "Application/Actions/ActionDispatcher.h"

#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Platform/Dispatch/DispatchGroup.h"
#include "Platform/Dispatch/GlobalQueue.h"

#include <exception>

namespace vestril::app {

namespace {

platform::GlobalQueue& backgroundQueue() {
    return platform::GlobalQueue::shared(platform::QualityOfService::background);
}

} // namespace

ActionDispatcher::ActionDispatcher(ActionFactory factory)
    : m_factory(std::move(factory)), m_chainedActions() {}

std::shared_ptr<ActionDispatcher> ActionDispatcher::create(ActionFactory factory) {
    // The constructor is private, so make_shared cannot reach it. A shared_ptr has to own the
    // dispatcher because dispatching calls shared_from_this().
    return std::shared_ptr<ActionDispatcher>(new ActionDispatcher(std::move(factory)));
}

void ActionDispatcher::dispatch(const ActionSet& actionSet, Completion completionHandler) {
    dispatch(actionSet.item, actionSet.id, std::move(completionHandler));
}

void ActionDispatcher::dispatch(const config::ActionSetItemProtocol& item, const std::string& id,
                                Completion completionHandler) {
    // Asked for once, so the condition's placeholders, the store and the current configuration all
    // come from the same environment.
    const auto environment = m_factory.environment();
    if (const auto condition = item.condition->wrappedValue(environment->current->fillers())) {
        try {
            if (!evaluateCondition(condition->condition(), *environment->store, *environment->current)) {
                return;
            }
        } catch (const std::exception& error) {
            Logger::error(LogSubject::actions, error.what());
            return;
        }
    }
    dispatch(dispatchables(item.actions->rawValue()), item.type->rawValue(), id,
             item.continueAfterFailure->rawValue(), std::move(completionHandler));
}

void ActionDispatcher::dispatch(Dispatchables actions, config::ActionSetExecutionType executionType,
                                const std::string& id, bool continueAfterFailure,
                                Completion completionHandler) {
    // The process's dispatcher lives as long as the root; another one is kept by its own runs.
    backgroundQueue().async([self = shared_from_this(), actions = std::move(actions), executionType, id,
                             continueAfterFailure, completionHandler = std::move(completionHandler)] {
        if (executionType == config::ActionSetExecutionType::chained) {
            self->dispatchChained(actions, id, continueAfterFailure, completionHandler);
        } else {
            self->dispatchParallel(actions, completionHandler);
        }
    });
}

void ActionDispatcher::run(const ActionSet& set, ActionSetRunner::Completion completion) {
    dispatch(dispatchables(set.item.actions->rawValue()), set.item.type->rawValue(), set.id,
             set.item.continueAfterFailure->rawValue(), [completion = std::move(completion)] {
                 if (completion) {
                     // The true says that the run is over; an action that reported false does not
                     // change it.
                     completion(true);
                 }
             });
}

Dispatchables ActionDispatcher::dispatchables(const std::vector<config::ActionItem>& items) const {
    Dispatchables actions;
    actions.reserve(items.size());
    for (const auto& item : items) {
        actions.push_back(m_factory.dispatchable(item));
    }
    return actions;
}

std::size_t ActionDispatcher::pendingChainedActions(const std::string& id) const {
    // With three chained actions of which the first is executing, the count is 2. An identifier
    // that never had a chained run gives 0, and so does one whose latest run has finished, since
    // its empty list stays in the map.
    return m_chainedActions.mutate([&id](std::map<std::string, PendingList>& lists) -> std::size_t {
        const auto found = lists.find(id);
        return found == lists.end() ? 0 : found->second->size();
    });
}

std::shared_ptr<Dispatchable> ActionDispatcher::takeNext(const PendingList& pending) const {
    // The map itself is not needed here: going through mutate() puts the list's changes under the
    // same guard as the map's. A null result means that nothing is left to start.
    return m_chainedActions.mutate([&pending](auto&) -> std::shared_ptr<Dispatchable> {
        if (pending->empty()) {
            return nullptr;
        }
        auto next = std::move(pending->front());
        pending->pop_front();
        return next;
    });
}

void ActionDispatcher::dispatchParallel(const Dispatchables& actions, const Completion& completionHandler) {
    platform::DispatchGroup group;
    for (const auto& action : actions) {
        action->setSuccessCompletionBlock([group](bool) mutable { group.leave(); });
        // Entering has to come before execute(): an action whose condition does not hold reports
        // at once, inside execute(), and its leave() would otherwise come before its enter().
        group.enter();
        action->execute();
    }
    // The wait gets a block of its own, so the block that started the actions can end. The count
    // is logged before the wait and therefore tells how many were started, not how many have
    // reported.
    backgroundQueue().async([count = actions.size(), group, completionHandler] {
        log().debug(std::to_string(count) + " action(s) executed!");
        group.wait();
        if (completionHandler) {
            completionHandler();
        }
    });
}

void ActionDispatcher::dispatchChained(const Dispatchables& actions, const std::string& id,
                                       bool continueAfterFailure, const Completion& completionHandler) {
    auto pending = std::make_shared<std::deque<std::shared_ptr<Dispatchable>>>();
    m_chainedActions.mutate([&](std::map<std::string, PendingList>& lists) { lists[id] = pending; });
    // Weak, so that a waiting action does not keep the dispatcher alive. Once the dispatcher is
    // gone, a report starts nothing more.
    const std::weak_ptr<ActionDispatcher> weakDispatcher = weak_from_this();
    for (const auto& action : actions) {
        action->setSuccessCompletionBlock(
            [weakDispatcher, pending, continueAfterFailure, completionHandler](bool success) {
                const auto dispatcher = weakDispatcher.lock();
                if (!dispatcher) {
                    return;
                }
                // The next action is taken before the outcome is looked at. If A of A, B, C fails
                // and the set does not continue after failures, B is taken but not executed, C is
                // cleared from the list and the completion runs. After the last action there is no
                // next one, and the completion runs whatever was reported.
                auto next = dispatcher->takeNext(pending);
                if (next && (success || continueAfterFailure)) {
                    next->execute();
                    return;
                }
                if (next) {
                    // The chain stops: the actions left are dropped, which also frees them (each
                    // holds this list through its completion).
                    dispatcher->m_chainedActions.mutate([&pending](auto&) { pending->clear(); });
                }
                if (completionHandler) {
                    completionHandler();
                }
            });
        // The list is filled completely before the first action starts: an action may report
        // inside execute(), and a list still being filled would end the chain too early.
        m_chainedActions.mutate([&](auto&) { pending->push_back(action); });
    }
    if (auto first = takeNext(pending)) {
        first->execute();
    } else if (completionHandler) {
        // A set without actions completes here, as no action's completion will do it.
        completionHandler();
    }
}

} // namespace vestril::app
