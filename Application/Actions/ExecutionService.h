#pragma once

#include "HelperClient/CommandLineError.h"
#include "ShellCommands/Process.h"

#include <memory>
#include <string>
#include <vector>

namespace vestril::commandline {
class HelperRemote;
}

namespace vestril::app {

// What the execution actions run as root through the privileged helper. Each completion is called
// exactly once, also when the helper cannot be reached.
class ExecutionService {
public:
    virtual ~ExecutionService() = default;

    // A command line already split into its processes; the display text is what logs show.
    virtual void executeRawCommand(commander::ProcessChain processes, std::string displayText,
                                   commandline::HelperCompletion completion) = 0;
    virtual void executeScript(std::string path, std::vector<std::string> arguments,
                               commandline::HelperCompletion completion) = 0;
    virtual void executeJamfPolicy(std::string trigger, commandline::HelperCompletion completion) = 0;

    // Through the process's helper connection.
    static std::shared_ptr<ExecutionService> helper(commandline::HelperRemote& remote);
};

} // namespace vestril::app
