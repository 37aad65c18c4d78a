/*
 * Turns every kind of request into a process chain and runs it on a detached thread of its own,
 * where runChain blocks until the children are reaped and the completion then receives the result.
 * Requests that yield no chain, or whose script is not found, are answered on the caller's thread
 * before any thread is made. Command lines and ready chains have their output trimmed; single
 * executables and scripts keep it as printed.
 */
#include "ShellCommands/CommandLineService.h"

#include "ShellCommands/ChainRun.h"
#include "ShellCommands/SearchPath.h"
#include "ShellCommands/Tokeniser.h"

#include <system_error>
#include <thread>

namespace vestril::commander {
namespace {

constexpr const char* environmentProgram = "/usr/bin/env";

// Calling an empty std::function throws, so a run without a completion drops its result here.
void complete(const Completion& completion, CommandResult result) {
    if (completion) {
        completion(std::move(result));
    }
}

// The chain must not be empty, since the catch reads its front. The lambda copies the chain and
// the completion instead of moving them, so both are still intact when the thread cannot be
// created.
void start(ProcessChain chain, OutputForm form, Completion completion, std::optional<OutputLimit> limit) {
    try {
        std::thread([chain, form, completion, limit]() {
            complete(completion, runChain(chain, form, limit));
        }).detach();
    } catch (const std::system_error& error) {
        // No thread for the run: nothing was started, and the caller hears of it at once.
        complete(completion,
                 failure(CompletionError::launchFailed(chain.front().description(), error.code().value())));
    }
}

} // namespace

void CommandLineService::execute(std::string_view rawCommand, Completion completion,
                                 std::optional<OutputLimit> limit) {
    ProcessChain chain = processChain(rawCommand);
    if (chain.empty()) {
        complete(completion,
                 failure(CompletionError::noProcessesBuiltFromRawCommand(std::string(rawCommand))));
        return;
    }
    start(std::move(chain), OutputForm::trimmed, std::move(completion), limit);
}

void CommandLineService::execute(std::string executablePath, std::vector<std::string> arguments,
                                 Completion completion, std::optional<OutputLimit> limit) {
    start({Process{std::move(executablePath), std::move(arguments)}}, OutputForm::asPrinted,
          std::move(completion), limit);
}

void CommandLineService::executeScript(std::string scriptPath, std::vector<std::string> arguments,
                                       Completion completion, std::optional<OutputLimit> limit) {
    const auto script = executableFor(scriptPath);
    if (!script) {
        complete(completion, failure(CompletionError::launchFailed(
                                 Process{scriptPath, std::move(arguments)}.description(), script.error())));
        return;
    }
    // The resolved path is tested, not the given name, so a "=" in a directory found by the search
    // counts too: "/opt/a=b/run" is started directly.
    if (script->find('=') != std::string::npos) {
        start({Process{*script, std::move(arguments)}}, OutputForm::asPrinted, std::move(completion), limit);
        return;
    }
    // "--" ends env's options: a script named like one is still the script.
    arguments.insert(arguments.begin(), {"--", *script});
    // For the script "/opt/run" with the argument "x", env receives "--", "/opt/run", "x".
    start({Process{environmentProgram, std::move(arguments)}}, OutputForm::asPrinted, std::move(completion),
          limit);
}

void CommandLineService::executeChain(ProcessChain chain, Completion completion,
                                      std::optional<OutputLimit> limit) {
    if (chain.empty()) {
        complete(completion, failure(CompletionError::noProcessesBuiltFromRawCommand(std::string())));
        return;
    }
    start(std::move(chain), OutputForm::trimmed, std::move(completion), limit);
}

} // namespace vestril::commander
