/*
 * Implements HelperProtocol by forwarding its operations to a HelperConnection that is shared with
 * the proxy's creator.
 */
#pragma once

#include "HelperClient/HelperProtocol.h"

#include <memory>

namespace vestril::commandline {

class HelperConnection;

// The helper's operations sent over the connection, their replies turned into texts and errors.
class HelperProxy : public HelperProtocol {
public:
    // The connection must not be null, since the operations dereference it without a check.
    explicit HelperProxy(std::shared_ptr<HelperConnection> connection)
        : m_connection(std::move(connection)) {}

    void executeCommand(std::string executablePath, std::vector<std::string> arguments,
                        TextReply reply) override;
    void executeRawCommand(std::string rawCommand, TextReply reply) override;
    void executeRawCommand(commander::ProcessChain processes, std::string displayText,
                           TextReply reply) override;
    void executeScript(std::string scriptPath, std::vector<std::string> arguments, TextReply reply) override;
    void keychainSaveOrUpdate(std::string value, std::string title, std::string description,
                              ErrorReply reply) override;
    void retrieveItem(std::string title, TextReply reply) override;
    void stop() override;

private:
    // Common path of the operations answered with a text.
    void sendForText(helper::Call call, TextReply reply);

    // Shared ownership keeps the connection object alive for callers that still hold the proxy
    // after HelperRemote is gone; their calls then meet a closed connection.
    std::shared_ptr<HelperConnection> m_connection;
};

} // namespace vestril::commandline
