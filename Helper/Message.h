#pragma once

#include "Helper/MessageError.h"
#include "ShellCommands/Process.h"

#include "Foundation/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vestril::commander {
class CompletionError;
}

namespace vestril::helper {

class HelperError;

// An error as it crosses between the helper and the application: the name of its type, the position
// of its case and the text that the side which made it gives.
struct RemoteError {
    std::string domain;
    int code = 0;
    std::string description;

    static RemoteError from(const commander::CompletionError& error);
    static RemoteError from(const HelperError& error);

    bool operator==(const RemoteError&) const = default;
};

// The operations of the helper, each with its arguments.
struct ExecuteCommand {
    std::string executablePath;
    std::vector<std::string> arguments;
    bool operator==(const ExecuteCommand&) const = default;
};
struct ExecuteRawCommand {
    std::string rawCommand;
    bool operator==(const ExecuteRawCommand&) const = default;
};
// A command line that the application split itself, so that a filled-in value stays one argument;
// the display text is what the log line shows.
struct ExecuteProcesses {
    commander::ProcessChain processes;
    std::string displayText;
    bool operator==(const ExecuteProcesses&) const = default;
};
struct ExecuteScript {
    std::string scriptPath;
    std::vector<std::string> arguments;
    bool operator==(const ExecuteScript&) const = default;
};
struct KeychainSaveOrUpdate {
    std::string value;
    std::string title;
    std::string description;
    bool operator==(const KeychainSaveOrUpdate&) const = default;
};
struct RetrieveItem {
    std::string title;
    bool operator==(const RetrieveItem&) const = default;
};
// Never answered.
struct Stop {
    bool operator==(const Stop&) const = default;
};

using Call = std::variant<ExecuteCommand, ExecuteRawCommand, ExecuteProcesses, ExecuteScript,
                          KeychainSaveOrUpdate, RetrieveItem, Stop>;

// The operation's name on the wire.
std::string_view operationName(const Call& call);

struct Request {
    std::uint64_t id = 0;
    Call call;
    bool wantsReply = false;
    bool operator==(const Request&) const = default;
};

// The answer to one request: its output (or value), or its error, or neither (a save that worked).
struct Reply {
    std::uint64_t id = 0;
    std::optional<std::string> output;
    std::optional<RemoteError> error;
    bool operator==(const Reply&) const = default;
};

// The bytes of a message (without its frame), or why it cannot be written.
Result<std::string, MessageError> encode(const Request& request);
Result<std::string, MessageError> encode(const Reply& reply);

// The message with its length in front, ready to be written; refused when over the size limit.
Result<std::string, MessageError> frameOf(const Request& request);
Result<std::string, MessageError> frameOf(const Reply& reply);

// A message read back, or what is wrong with its shape.
Result<Request, MessageError> decodeRequest(std::string_view bytes);
Result<Reply, MessageError> decodeReply(std::string_view bytes);

} // namespace vestril::helper
