#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace vestril::commander {

// How a process ended when it did not end well.
struct Termination {
    enum class Kind { exited, signalled };

    Kind kind = Kind::exited;
    int value = 0; // the exit status, or the number of the signal

    bool operator==(const Termination&) const = default;
};

// Why a run did not hand back what its (last) process printed. The cases keep their order: a case's
// position is the code under which it reaches the application from the helper.
class CompletionError {
public:
    // The name under which the error type is known where errors cross as a domain and a code.
    static constexpr std::string_view domain = "Commander.CompletionError";

    // The command line yielded no process to run (blank, only bars, or untokenisable).
    struct NoProcessesBuiltFromRawCommand {
        std::string rawCommand;
        bool operator==(const NoProcessesBuiltFromRawCommand&) const = default;
    };
    // The process printed bytes that are not UTF-8.
    struct NilString {
        bool operator==(const NilString&) const = default;
    };
    // The (last) process exited with a non-zero status or was killed by a signal.
    struct ProcessFailed {
        std::string process; // its description
        Termination termination;
        std::string output; // what it printed, as the entry point would have returned it
        bool operator==(const ProcessFailed&) const = default;
    };
    // A process could not be started: its program was not found or the system refused to run it.
    struct LaunchFailed {
        std::string process; // its description
        int errorNumber = 0;
        std::string errorText; // the system's text for the error number
        bool operator==(const LaunchFailed&) const = default;
    };

    // The run printed more than its output limit and was ended.
    struct OutputTooLarge {
        std::string command; // as the caller names it
        std::size_t maximumBytes = 0;
        bool operator==(const OutputTooLarge&) const = default;
    };

    using Case =
        std::variant<NoProcessesBuiltFromRawCommand, NilString, ProcessFailed, LaunchFailed, OutputTooLarge>;

    static CompletionError noProcessesBuiltFromRawCommand(std::string rawCommand);
    static CompletionError nilString();
    static CompletionError processFailed(std::string process, Termination termination, std::string output);
    // Takes the system's text for the error number.
    static CompletionError launchFailed(std::string process, int errorNumber);
    static CompletionError outputTooLarge(std::string command, std::size_t maximumBytes);

    const Case& reason() const { return m_case; }
    template <typename C> const C* as() const { return std::get_if<C>(&m_case); }
    int code() const { return static_cast<int>(m_case.index()); }
    std::string description() const;

    bool operator==(const CompletionError&) const = default;

private:
    explicit CompletionError(Case reason) : m_case(std::move(reason)) {}

    Case m_case;
};

} // namespace vestril::commander
