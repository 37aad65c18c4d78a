/*
 * Builds the errors a run can end with and words them for a reader. Each factory fills one case of
 * the variant, the position of that case is the error's code, and description() picks the wording
 * by visiting the case.
 */
#include "ShellCommands/CompletionError.h"

#include <cstring>

namespace vestril::commander {
namespace {

// The two original cases carry no text of their own: they read as any error of their type and case.
std::string genericDescription(int code) {
    // A nilString error is the second case and so has code 1: "The operation couldn't be
    // completed. (Commander.CompletionError error 1.)".
    return "The operation couldn't be completed. (" + std::string(CompletionError::domain) + " error " +
           std::to_string(code) + ".)";
}

std::string systemErrorText(int errorNumber) {
    // Returns null for a number the system does not know, hence the fallback. Unlike strerror it
    // uses no shared buffer, so runs on several threads can call it at once.
    const char* text = strerrordesc_np(errorNumber);
    return text ? text : "Unknown error " + std::to_string(errorNumber);
}

std::string terminationText(const Termination& termination) {
    if (termination.kind == Termination::Kind::exited) {
        return "exited with status " + std::to_string(termination.value);
    }
    std::string text = "was killed by signal " + std::to_string(termination.value);
    // The abbreviation comes without its "SIG", and is null for a signal without a name, which
    // then shows its number alone. Signal 9 reads "was killed by signal 9 (SIGKILL)".
    if (const char* name = sigabbrev_np(termination.value)) {
        text += std::string(" (SIG") + name + ")";
    }
    return text;
}

// "1 MiB" for whole mebibytes, else the count of bytes.
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t mebibyte = 1024 * 1024;
    // Zero also divides evenly and would read "0 MiB", so it is left to the byte count. 3145728
    // gives "3 MiB", 1572864 gives "1572864 bytes".
    if (bytes > 0 && bytes % mebibyte == 0) {
        return std::to_string(bytes / mebibyte) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace

CompletionError CompletionError::noProcessesBuiltFromRawCommand(std::string rawCommand) {
    return CompletionError(NoProcessesBuiltFromRawCommand{std::move(rawCommand)});
}

CompletionError CompletionError::nilString() {
    return CompletionError(NilString{});
}

CompletionError CompletionError::processFailed(std::string process, Termination termination,
                                               std::string output) {
    return CompletionError(ProcessFailed{std::move(process), termination, std::move(output)});
}

CompletionError CompletionError::launchFailed(std::string process, int errorNumber) {
    return CompletionError(LaunchFailed{std::move(process), errorNumber, systemErrorText(errorNumber)});
}

CompletionError CompletionError::outputTooLarge(std::string command, std::size_t maximumBytes) {
    return CompletionError(OutputTooLarge{std::move(command), maximumBytes});
}

std::string CompletionError::description() const {
    // Needs an overload for every case of the variant: std::visit does not compile when one is
    // missing.
    struct Renderer {
        int code;
        std::string operator()(const NoProcessesBuiltFromRawCommand&) const {
            return genericDescription(code);
        }
        std::string operator()(const NilString&) const { return genericDescription(code); }
        std::string operator()(const ProcessFailed& failure) const {
            // The captured output stays out of the text; a caller reads it through
            // as<ProcessFailed>().
            return "The process `" + failure.process + "` " + terminationText(failure.termination) + ".";
        }
        std::string operator()(const LaunchFailed& failure) const {
            return "The process `" + failure.process + "` could not be launched: " + failure.errorText +
                   " (error " + std::to_string(failure.errorNumber) + ").";
        }
        std::string operator()(const OutputTooLarge& failure) const {
            return "The output of `" + failure.command + "` is larger than " + sizeText(failure.maximumBytes);
        }
    };
    return std::visit(Renderer{code()}, m_case);
}

} // namespace vestril::commander
