/*
 * Runs commands, scripts and Jamf policies through the execution service and finishes them all in
 * one shared completion step. Each action first checks that it may run, then passes a callable to
 * the shared launcher, which supplies the service and a completion that keeps the action alive.
 * The completion logs a failure, or stores the output in a variable, or logs it, and then reports.
 */
#include "Application/Actions/ExecutionActions.h"

#include "Application/Actions/ExecutionService.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Variables/Placeholders.h"
#include "ShellCommands/Tokeniser.h"

namespace vestril::app::Actions {

namespace {

// Expresses the absent service as an ordinary failed result, so it is logged and reported like an
// error from the helper.
commandline::HelperResult notConnected() {
    return failure(commandline::CommandLineError(
        commandline::CommandLineError::UnderlyingError{"The privileged helper is not available"}));
}

} // namespace

template <class Item> void ExecutionAction<Item>::completionHandler(const commandline::HelperResult& result) {
    if (!result) {
        log().warning("Error while executing " + description() + ": " + result.error().description());
        this->report(false);
        return;
    }
    const std::string& output = *result;
    if (const auto name = variable()) {
        // Output that contains placeholders is refused: the variable keeps its former value and
        // the action fails, although the command itself succeeded.
        if (!config::placeholderNames(output).empty()) {
            Logger::registeredVariableUsesOtherVariables(*name, this->item().itemCodingPath());
            this->report(false);
            return;
        }
        this->environment().store->setVariable(*name, output, VariableLogging::value);
        this->report(true);
        return;
    }
    // Without a variable the output goes to the log only.
    log().info("Successfully executed " + description() + ". Output:\n" + output);
    this->report(true);
}

template <class Item>
void ExecutionAction<Item>::runThroughHelper(
    const std::function<void(ExecutionService&, commandline::HelperCompletion)>& run) {
    const auto& service = this->environment().execution;
    if (!service) {
        completionHandler(notConnected());
        return;
    }
    // The completion owns this pointer, so the action outlives its caller until the helper has
    // answered. The cast is needed because the shared pointer is inherited from the base as a
    // plain dispatchable.
    const auto self = std::static_pointer_cast<ExecutionAction>(this->shared_from_this());
    run(*service, [self](commandline::HelperResult result) { self->completionHandler(result); });
}

void ExecuteCommand::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    // Split as written, then each word filled on its own.
    commander::ProcessChain processes = commander::processChain(item().command->rawValue());
    // A filled value stays inside its word. If a placeholder stands for "a b | c", the process
    // receives that text as one argument, spaces and bar included.
    const auto filler = fillers();
    for (auto& process : processes) {
        process.executablePath = config::processThroughPlugins(std::move(process.executablePath), filler);
        for (auto& argument : process.arguments) {
            argument = config::processThroughPlugins(std::move(argument), filler);
        }
    }
    // The callable is invoked before the launcher returns, so it may refer to local variables and
    // move the processes out. The second argument is the command line with its placeholders
    // filled, passed for display beside the processes that are run.
    runThroughHelper([&](ExecutionService& service, commandline::HelperCompletion completion) {
        service.executeRawCommand(std::move(processes), read(item().command), std::move(completion));
    });
}

std::string ExecuteCommand::description() const {
    return "command `" + read(item().command) + "`";
}

void ExecuteScript::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    // The bare pointer is used only during this synchronous call; what happens afterwards relies
    // on the completion's shared pointer.
    runThroughHelper([this](ExecutionService& service, commandline::HelperCompletion completion) {
        service.executeScript(read(item().scriptPath), read(item().arguments), std::move(completion));
    });
}

std::string ExecuteScript::description() const {
    return "script at " + read(item().scriptPath);
}

void ExecuteJamfPolicy::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    runThroughHelper([this](ExecutionService& service, commandline::HelperCompletion completion) {
        service.executeJamfPolicy(read(item().name), std::move(completion));
    });
}

std::string ExecuteJamfPolicy::description() const {
    return "jamf policy " + read(item().name);
}

// The template's member bodies are in this source file, so each item type has to be instantiated
// here. An action with a new item type needs its own line, or linking fails.
template class ExecutionAction<config::ExecuteCommandAction>;
template class ExecutionAction<config::ExecuteScriptAction>;
template class ExecutionAction<config::ExecuteJamfPolicyAction>;

} // namespace vestril::app::Actions
