#pragma once

#include "Helper/HelperError.h"
#include "Helper/Message.h"
#include "ShellCommands/CompletionError.h"

#include "Foundation/Result.h"

#include <functional>
#include <string>
#include <type_traits>
#include <variant>

namespace vestril::commandline {

// Why a call through the helper (or a script run as the user) gave no output.
class CommandLineError {
public:
    // The helper answered with an error: its domain, code and description as the helper made them.
    struct Remote {
        helper::RemoteError error;
        bool operator==(const Remote&) const = default;
    };
    // The helper's own error, made here (a reply with neither output nor error).
    struct Helper {
        helper::HelperError error;
        bool operator==(const Helper&) const = default;
    };
    // No connection to the helper could be made.
    struct ConnectionFailed {
        std::string socketPath;
        int errorNumber = 0;
        bool operator==(const ConnectionFailed&) const = default;
    };
    // The connection ended before the helper replied (it refused this client, or it stopped).
    struct ConnectionClosed {
        bool operator==(const ConnectionClosed&) const = default;
    };
    // The request cannot travel as one message (too long, or a text with a null character).
    struct RequestNotSendable {
        std::string reason;
        bool operator==(const RequestNotSendable&) const = default;
    };
    struct MissingFile {
        std::string path;
        bool operator==(const MissingFile&) const = default;
    };
    struct UnderlyingError {
        std::string description;
        bool operator==(const UnderlyingError&) const = default;
    };
    // A script run as the user failed in the shell-command runner.
    struct Local {
        commander::CompletionError error;
        bool operator==(const Local&) const = default;
    };

    using Case = std::variant<Remote, Helper, ConnectionFailed, ConnectionClosed, RequestNotSendable,
                              MissingFile, UnderlyingError, Local>;

    template <typename C>
    requires std::is_constructible_v<Case, C> CommandLineError(C reason) : m_case(std::move(reason)) {}

    const Case& reason() const { return m_case; }
    template <typename C> const C* as() const { return std::get_if<C>(&m_case); }

    // The connection failed, so the helper never saw the call or its reply never came.
    bool isConnectionError() const;

    std::string description() const;

    bool operator==(const CommandLineError&) const = default;

private:
    Case m_case;
};

// What a call hands back: the helper's output (or a stored value), or why there is none.
using HelperResult = Result<std::string, CommandLineError>;

// Called exactly once per call, on a thread of the connection (or on the caller's thread when the call
// fails before anything is sent). An empty completion makes the call fire and forget.
using HelperCompletion = std::function<void(HelperResult)>;

} // namespace vestril::commandline
