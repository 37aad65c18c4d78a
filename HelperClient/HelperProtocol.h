#pragma once

#include "HelperClient/CommandLineError.h"
#include "ShellCommands/Process.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vestril::commandline {

// A reply carrying a text (output or value) and no error, or no text and the error.
using TextReply = std::function<void(std::optional<std::string> text, std::optional<CommandLineError> error)>;
// A reply carrying the error, or none when the operation worked.
using ErrorReply = std::function<void(std::optional<CommandLineError> error)>;

// The helper's operations as the application calls them. Every reply comes exactly once, on a thread
// of the connection; an empty reply function means that no reply is wanted (the helper still works
// and logs). Outputs of the raw command line are trimmed, those of a command or script are as printed.
class HelperProtocol {
public:
    virtual ~HelperProtocol() = default;

    virtual void executeCommand(std::string executablePath, std::vector<std::string> arguments,
                                TextReply reply) = 0;
    virtual void executeRawCommand(std::string rawCommand, TextReply reply) = 0;
    // A command line already split into its processes, so that no value filled into it can add an
    // argument, a process or a pipe; the helper logs the display text.
    virtual void executeRawCommand(commander::ProcessChain processes, std::string displayText,
                                   TextReply reply) = 0;
    virtual void executeScript(std::string scriptPath, std::vector<std::string> arguments,
                               TextReply reply) = 0;
    virtual void keychainSaveOrUpdate(std::string value, std::string title, std::string description,
                                      ErrorReply reply) = 0;
    virtual void retrieveItem(std::string title, TextReply reply) = 0;
    // Stops the helper's units; never answered.
    virtual void stop() = 0;
};

} // namespace vestril::commandline
