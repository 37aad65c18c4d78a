/*
 * Forwards execution requests to the privileged helper over one shared connection. Raw commands go
 * straight to the remote object, with their reply converted here, while scripts and policies go
 * through a command line client made for the single call.
 */
#include "Application/Actions/ExecutionService.h"

#include "HelperClient/CommandLineClient.h"
#include "HelperClient/HelperRemote.h"
#include "HelperClient/ReplyConversions.h"

namespace vestril::app {

namespace {

class HelperExecutionService : public ExecutionService {
public:
    explicit HelperExecutionService(commandline::HelperRemote& remote) : m_remote(remote) {}

    void executeRawCommand(commander::ProcessChain processes, std::string displayText,
                           commandline::HelperCompletion completion) override {
        // The remote object is asked for at each call and not kept between calls.
        m_remote.remote()->executeRawCommand(
            std::move(processes), std::move(displayText),
            [completion = std::move(completion)](std::optional<std::string> output,
                                                 std::optional<commandline::CommandLineError> error) {
                // The helper answers with an optional output and an optional error; this merges
                // the pair into the single result that the completion expects.
                commandline::helperReplyToResult(std::move(output), std::move(error), completion);
            });
    }

    void executeScript(std::string path, std::vector<std::string> arguments,
                       commandline::HelperCompletion completion) override {
        commandline::CommandLineClient(m_remote).executeScript(path, std::move(arguments), true,
                                                               std::move(completion));
    }

    void executeJamfPolicy(std::string trigger, commandline::HelperCompletion completion) override {
        commandline::CommandLineClient(m_remote).executeJamfPolicy(trigger, std::move(completion));
    }

private:
    // Not owned: the connection must outlive this service, which is handed out as a shared pointer
    // and may be held for long.
    commandline::HelperRemote& m_remote;
};

} // namespace

// Each call makes a new service, but services made from the same remote share its connection.
std::shared_ptr<ExecutionService> ExecutionService::helper(commandline::HelperRemote& remote) {
    return std::make_shared<HelperExecutionService>(remote);
}

} // namespace vestril::app
