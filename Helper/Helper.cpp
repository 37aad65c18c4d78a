#include "Helper/Helper.h"

#include "Helper/CommandRunner.h"
#include "Helper/HelperError.h"
#include "Helper/HelperIdentity.h"
#include "Helper/HelperLog.h"
#include "Helper/SecretStore.h"
#include "ShellCommands/CommandLineService.h"

namespace vestril::helper {
namespace {

constexpr const char* serviceManagerProgram = "/usr/bin/systemctl";

void send(const ReplyHandler& reply, ReplyBody body) {
    if (reply) {
        reply(std::move(body));
    }
}

ReplyBody bodyOf(const commander::CommandResult& result) {
    if (result) {
        return {*result, std::nullopt};
    }
    return {std::nullopt, RemoteError::from(result.error())};
}

// Logs the line once the run has ended, whatever its outcome, then replies.
commander::Completion loggingCompletion(std::shared_ptr<HelperLog> log, std::string line,
                                        ReplyHandler reply) {
    return [log = std::move(log), line = std::move(line),
            reply = std::move(reply)](commander::CommandResult result) {
        log->write(line);
        send(reply, bodyOf(result));
    };
}

std::string commandLine(const std::string& text) {
    return "Executed command `" + text + "`.";
}

} // namespace

void CommanderRunner::run(std::string executablePath, std::vector<std::string> arguments,
                          commander::Completion completion) {
    commander::CommandLineService::execute(std::move(executablePath), std::move(arguments),
                                           std::move(completion));
}

Helper::Helper(std::shared_ptr<HelperLog> log, std::shared_ptr<SecretStore> secrets,
               std::shared_ptr<CommandRunner> serviceManager)
    : m_log(std::move(log)), m_secrets(std::move(secrets)), m_serviceManager(std::move(serviceManager)) {}

void Helper::perform(Call call, ReplyHandler reply) {
    struct Dispatcher {
        Helper& helper;
        ReplyHandler& reply;
        void operator()(ExecuteCommand& call) const {
            helper.executeCommand(std::move(call.executablePath), std::move(call.arguments),
                                  std::move(reply));
        }
        void operator()(ExecuteRawCommand& call) const {
            helper.executeRawCommand(std::move(call.rawCommand), std::move(reply));
        }
        void operator()(ExecuteProcesses& call) const {
            helper.executeProcesses(std::move(call.processes), std::move(call.displayText), std::move(reply));
        }
        void operator()(ExecuteScript& call) const {
            helper.executeScript(std::move(call.scriptPath), std::move(call.arguments), std::move(reply));
        }
        void operator()(KeychainSaveOrUpdate& call) const {
            helper.keychainSaveOrUpdate(call.value, call.title, call.description, reply);
        }
        void operator()(RetrieveItem& call) const { helper.retrieveItem(call.title, reply); }
        void operator()(Stop&) const { helper.stop(); }
    };
    std::visit(Dispatcher{*this, reply}, call);
}

void Helper::executeCommand(std::string executablePath, std::vector<std::string> arguments,
                            ReplyHandler reply) {
    // The executable, one blank and the arguments joined by blanks: no arguments leave a trailing blank.
    std::string text = executablePath + ' ';
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        text += (index > 0 ? " " : "") + arguments[index];
    }
    commander::CommandLineService::execute(std::move(executablePath), std::move(arguments),
                                           loggingCompletion(m_log, commandLine(text), std::move(reply)));
}

void Helper::executeRawCommand(std::string rawCommand, ReplyHandler reply) {
    auto completion = loggingCompletion(m_log, commandLine(rawCommand), std::move(reply));
    commander::CommandLineService::execute(rawCommand, std::move(completion));
}

void Helper::executeProcesses(commander::ProcessChain processes, std::string displayText,
                              ReplyHandler reply) {
    commander::CommandLineService::executeChain(
        std::move(processes), loggingCompletion(m_log, commandLine(displayText), std::move(reply)));
}

void Helper::executeScript(std::string scriptPath, std::vector<std::string> arguments, ReplyHandler reply) {
    // The arguments are not logged.
    std::string line = "Executed script at '" + scriptPath + "'.";
    commander::CommandLineService::executeScript(std::move(scriptPath), std::move(arguments),
                                                 loggingCompletion(m_log, std::move(line), std::move(reply)));
}

void Helper::keychainSaveOrUpdate(const std::string& value, const std::string& title,
                                  const std::string& description, const ReplyHandler& reply) {
    const auto saved = m_secrets->saveOrUpdate(value, title, description);
    send(reply, saved ? ReplyBody{} : ReplyBody{std::nullopt, RemoteError::from(saved.error())});
}

void Helper::retrieveItem(const std::string& title, const ReplyHandler& reply) {
    const auto value = m_secrets->readItem(title);
    send(reply,
         value ? ReplyBody{*value, std::nullopt} : ReplyBody{std::nullopt, RemoteError::from(value.error())});
}

void Helper::stop() {
    const std::string unit(serviceUnitName);
    m_log->write("Unloading " + unit + " daemon");
    // Without waiting for the job: systemd stops this very process, and systemctl with it.
    m_serviceManager->run(serviceManagerProgram,
                          {"--no-block", "stop", std::string(socketUnitName), std::string(serviceUnitName)},
                          [log = m_log, unit](commander::CommandResult result) {
                              if (result) {
                                  log->write("Successfully unloaded Vestril Helper daemon " + unit);
                              } else {
                                  log->write("Unable to unload daemon at " + unit + ": " +
                                             result.error().description());
                              }
                          });
}

} // namespace vestril::helper
