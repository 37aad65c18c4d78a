#include "ShellCommands/CommandLineService.h"

#include "ShellCommands/ChainRun.h"
#include "ShellCommands/Tokeniser.h"

#include <system_error>
#include <thread>

namespace vestril::commander {
namespace {

constexpr const char* environmentProgram = "/usr/bin/env";

void complete(const Completion& completion, CommandResult result) {
    if (completion) {
        completion(std::move(result));
    }
}

void start(ProcessChain chain, OutputForm form, Completion completion) {
    try {
        std::thread([chain, form, completion]() { complete(completion, runChain(chain, form)); }).detach();
    } catch (const std::system_error& error) {
        // No thread for the run: nothing was started, and the caller hears of it at once.
        complete(completion, tl::unexpected(CompletionError::launchFailed(chain.front().description(),
                                                                          error.code().value())));
    }
}

} // namespace

void CommandLineService::execute(std::string_view rawCommand, Completion completion) {
    ProcessChain chain = processChain(rawCommand);
    if (chain.empty()) {
        complete(completion,
                 tl::unexpected(CompletionError::noProcessesBuiltFromRawCommand(std::string(rawCommand))));
        return;
    }
    start(std::move(chain), OutputForm::trimmed, std::move(completion));
}

void CommandLineService::execute(std::string executablePath, std::vector<std::string> arguments,
                                 Completion completion) {
    start({Process{std::move(executablePath), std::move(arguments)}}, OutputForm::asPrinted,
          std::move(completion));
}

void CommandLineService::executeScript(std::string scriptPath, std::vector<std::string> arguments,
                                       Completion completion) {
    arguments.insert(arguments.begin(), std::move(scriptPath));
    start({Process{environmentProgram, std::move(arguments)}}, OutputForm::asPrinted, std::move(completion));
}

void CommandLineService::executeChain(ProcessChain chain, Completion completion) {
    if (chain.empty()) {
        complete(completion, tl::unexpected(CompletionError::noProcessesBuiltFromRawCommand(std::string())));
        return;
    }
    start(std::move(chain), OutputForm::trimmed, std::move(completion));
}

} // namespace vestril::commander
