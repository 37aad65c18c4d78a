#pragma once

#include "Application/Actions/Action.h"
#include "Configuration/Actions/CommandActions.h"
#include "HelperClient/CommandLineError.h"

#include <functional>
#include <optional>
#include <string>

namespace vestril::app {
class ExecutionService;
}

namespace vestril::app::Actions {

// How the actions that run something through the helper finish: the outcome logged, the output
// stored in the action's variable, the result reported.
template <class Item> class ExecutionAction : public Action<Item> {
public:
    using Action<Item>::Action;

    // How log lines name what ran.
    virtual std::string description() const = 0;
    // The variable that receives the output; none for the Jamf policy.
    virtual std::optional<std::string> variable() const { return std::nullopt; }

    // Given the helper's result: logs, stores the output, reports.
    void completionHandler(const commandline::HelperResult& result);

protected:
    // Hands the run to the helper with a completion that ends in completionHandler; without a
    // helper the run fails at once.
    void runThroughHelper(const std::function<void(ExecutionService&, commandline::HelperCompletion)>& run);
};

// Runs a command line as root. The line is split into its processes as written, before its
// placeholders are filled, so that no value filled in can add an argument, a process or a pipe.
class ExecuteCommand : public ExecutionAction<config::ExecuteCommandAction> {
public:
    using ExecutionAction::ExecutionAction;
    void execute() override;
    std::string description() const override;
    std::optional<std::string> variable() const override { return this->read(item().variable); }
};

// Runs a script file as root, with its arguments.
class ExecuteScript : public ExecutionAction<config::ExecuteScriptAction> {
public:
    using ExecutionAction::ExecutionAction;
    void execute() override;
    std::string description() const override;
    std::optional<std::string> variable() const override { return this->read(item().variable); }
};

// Runs the Jamf agent's policies of a trigger name.
class ExecuteJamfPolicy : public ExecutionAction<config::ExecuteJamfPolicyAction> {
public:
    using ExecutionAction::ExecutionAction;
    void execute() override;
    std::string description() const override;
};

} // namespace vestril::app::Actions
