#pragma once

#include "Helper/Message.h"
#include "ShellCommands/Process.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::helper {

class CommandRunner;
class HelperLog;
class SecretStore;

// What an operation answers: its output (or value), or its error, or neither.
struct ReplyBody {
    std::optional<std::string> output;
    std::optional<RemoteError> error;
    bool operator==(const ReplyBody&) const = default;
};

// Called once when the operation has ended, from whatever thread ended it. An empty handler means
// that the client wants no reply: the work and its log line happen all the same.
using ReplyHandler = std::function<void(ReplyBody)>;

// The helper's operations. Everything it runs, and every command it logs, is what the client sent:
// nothing is added. A command whose output passes 1 MiB is ended and fails. Commands run through the
// shell-command runner, secrets live in the secret store.
class Helper {
public:
    Helper(std::shared_ptr<HelperLog> log, std::shared_ptr<SecretStore> secrets,
           std::shared_ptr<CommandRunner> serviceManager);

    // Runs the operation of a request.
    void perform(Call call, ReplyHandler reply);

    void executeCommand(std::string executablePath, std::vector<std::string> arguments, ReplyHandler reply);
    void executeRawCommand(std::string rawCommand, ReplyHandler reply);
    void executeProcesses(commander::ProcessChain processes, std::string displayText, ReplyHandler reply);
    void executeScript(std::string scriptPath, std::vector<std::string> arguments, ReplyHandler reply);
    void keychainSaveOrUpdate(const std::string& value, const std::string& title,
                              const std::string& description, const ReplyHandler& reply);
    void retrieveItem(const std::string& title, const ReplyHandler& reply);
    // Stops the helper's socket and service units; never answered.
    void stop();

private:
    std::shared_ptr<HelperLog> m_log;
    std::shared_ptr<SecretStore> m_secrets;
    std::shared_ptr<CommandRunner> m_serviceManager;
};

} // namespace vestril::helper
