#pragma once

#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/Dispatchable.h"
#include "Application/Core/ThreadSafe.h"
#include "Application/Termination/ActionSetRunner.h"
#include "Configuration/Coding/ConfigurationEnums.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vestril::config {
class ActionItem;
class ActionSetItemProtocol;
} // namespace vestril::config

namespace vestril::app {

// What callers hold instead of the dispatcher itself. A completion takes no argument: it means
// that the set's run is over, whatever its actions reported.
class ActionDispatcherProtocol {
public:
    using Completion = std::function<void()>;

    virtual ~ActionDispatcherProtocol() = default;

    // A set filed by a trigger: its condition checked and its actions built on the calling thread,
    // then run off it. A condition that is false or cannot be evaluated runs nothing and never
    // completes.
    virtual void dispatch(const ActionSet& actionSet, Completion completionHandler = {}) = 0;
    // The same for any set, the "OnClick" of a button among them, with the identifier of its run.
    virtual void dispatch(const config::ActionSetItemProtocol& item, const std::string& id,
                          Completion completionHandler = {}) = 0;
    // Actions already built, for a caller that has checked the set's condition itself.
    virtual void dispatch(Dispatchables actions, config::ActionSetExecutionType executionType,
                          const std::string& id, bool continueAfterFailure,
                          Completion completionHandler = {}) = 0;
};

// Runs action sets: all actions at once ("Parallel") or one after the other ("Chained", stopping at
// the first failure unless the set continues after failures), on the background queue.
class ActionDispatcher : public ActionDispatcherProtocol,
                         public ActionSetRunner,
                         public std::enable_shared_from_this<ActionDispatcher> {
public:
    using Completion = ActionDispatcherProtocol::Completion;

    static std::shared_ptr<ActionDispatcher> create(ActionFactory factory);

    // The process's dispatcher: the application root's (AppManager::dispatcher), made on first use
    // with the application's services; also the termination's runner from then on.
    static std::shared_ptr<ActionDispatcher> shared();

    void dispatch(const ActionSet& actionSet, Completion completionHandler = {}) override;
    void dispatch(const config::ActionSetItemProtocol& item, const std::string& id,
                  Completion completionHandler = {}) override;
    void dispatch(Dispatchables actions, config::ActionSetExecutionType executionType, const std::string& id,
                  bool continueAfterFailure, Completion completionHandler = {}) override;

    // The termination's runs: the termination service has checked the condition already, so the
    // actions run whatever it says now, and the completion always comes.
    void run(const ActionSet& set, ActionSetRunner::Completion completion) override;

    // One action per item, in order.
    Dispatchables dispatchables(const std::vector<config::ActionItem>& items) const;

    // The actions of the last chained run of the set that have not started.
    std::size_t pendingChainedActions(const std::string& id) const;

private:
    using PendingList = std::shared_ptr<std::deque<std::shared_ptr<Dispatchable>>>;

    explicit ActionDispatcher(ActionFactory factory);

    void dispatchChained(const Dispatchables& actions, const std::string& id, bool continueAfterFailure,
                         const Completion& completionHandler);
    void dispatchParallel(const Dispatchables& actions, const Completion& completionHandler);
    std::shared_ptr<Dispatchable> takeNext(const PendingList& pending) const;

    ActionFactory m_factory;
    // Each chained run keeps its own list of actions still to start, so that a set fired again
    // while its previous run goes on does not take actions from it; the entry of an identifier is
    // its latest run's list.
    mutable ThreadSafe<std::map<std::string, PendingList>> m_chainedActions;
};

} // namespace vestril::app
