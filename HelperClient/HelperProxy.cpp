/*
 * Turns each operation into a helper::Call, hands it to the shared HelperConnection and converts
 * the outcome into the form the caller expects. Operations answered with a text go through
 * sendForText, while saving a secret builds its own handler because its answer is an error or
 * nothing. No state is kept here per call: what a reply needs travels inside its handler.
 */
#include "HelperClient/HelperProxy.h"

#include "HelperClient/HelperConnection.h"

namespace vestril::commandline {
namespace {

// Covers an error reported inside a delivered reply, which is wrapped as Remote. Failures of the
// connection itself arrive as a failed outcome and do not pass through here.
std::optional<CommandLineError> errorOf(const helper::Reply& reply) {
    if (reply.error) {
        return CommandLineError::Remote{*reply.error};
    }
    return std::nullopt;
}

} // namespace

void HelperProxy::sendForText(helper::Call call, TextReply reply) {
    HelperConnection::ReplyHandler handler;
    // An empty reply has to leave the handler empty too. Wrapping it would request an answer
    // nobody wants and then call an empty std::function, which throws.
    if (reply) {
        handler = [reply = std::move(reply)](Result<helper::Reply, CommandLineError> outcome) {
            if (!outcome) {
                reply(std::nullopt, outcome.error());
            } else {
                // The error wins: a reply holding both an error and output yields no text. With
                // neither, both arguments are empty, a case the receiver has to handle.
                reply(outcome->error ? std::nullopt : outcome->output, errorOf(*outcome));
            }
        };
    }
    m_connection->send(std::move(call), std::move(handler));
}

void HelperProxy::executeCommand(std::string executablePath, std::vector<std::string> arguments,
                                 TextReply reply) {
    sendForText(helper::ExecuteCommand{std::move(executablePath), std::move(arguments)}, std::move(reply));
}

void HelperProxy::executeRawCommand(std::string rawCommand, TextReply reply) {
    sendForText(helper::ExecuteRawCommand{std::move(rawCommand)}, std::move(reply));
}

void HelperProxy::executeRawCommand(commander::ProcessChain processes, std::string displayText,
                                    TextReply reply) {
    sendForText(helper::ExecuteProcesses{std::move(processes), std::move(displayText)}, std::move(reply));
}

void HelperProxy::executeScript(std::string scriptPath, std::vector<std::string> arguments, TextReply reply) {
    sendForText(helper::ExecuteScript{std::move(scriptPath), std::move(arguments)}, std::move(reply));
}

void HelperProxy::keychainSaveOrUpdate(std::string value, std::string title, std::string description,
                                       ErrorReply reply) {
    HelperConnection::ReplyHandler handler;
    if (reply) {
        handler = [reply = std::move(reply)](Result<helper::Reply, CommandLineError> outcome) {
            // No error from a delivered reply means that the secret was saved; a connection error
            // is passed on unchanged.
            reply(outcome ? errorOf(*outcome) : std::optional<CommandLineError>(outcome.error()));
        };
    }
    m_connection->send(
        helper::KeychainSaveOrUpdate{std::move(value), std::move(title), std::move(description)},
        std::move(handler));
}

void HelperProxy::retrieveItem(std::string title, TextReply reply) {
    sendForText(helper::RetrieveItem{std::move(title)}, std::move(reply));
}

void HelperProxy::stop() {
    // With an empty handler, the caller gets no notice when the request cannot be delivered.
    m_connection->send(helper::Stop{}, {});
}

} // namespace vestril::commandline
