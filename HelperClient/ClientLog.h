#pragma once

#include <functional>
#include <string>

namespace vestril::commandline {

enum class ClientLogLevel { info, warning };

// One message of the helper client. `aboutHelper` marks the messages that go under the logger's
// subject for the privileged helper; the others carry no subject.
struct ClientLogEntry {
    ClientLogLevel level = ClientLogLevel::info;
    bool aboutHelper = false;
    std::string message;
    bool operator==(const ClientLogEntry&) const = default;
};

// Receives the client's messages, from any thread.
using ClientLogSink = std::function<void(const ClientLogEntry&)>;

// One line each on standard error, for a client without the application's logger (the application
// gives its own sink).
ClientLogSink standardErrorLogSink();

} // namespace vestril::commandline
