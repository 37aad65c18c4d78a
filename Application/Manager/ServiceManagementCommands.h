#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

class ServiceManagement;

// The command of "-h"/"--helper" on the helper daemon: "register", "unregister" or "status"
// (exactly); gives the text to log. Any other word logs a warning and gives the usage, which names
// the program (`programPath`).
std::string handleHelperCommand(const std::string& command, const std::string& programPath,
                                ServiceManagement& services);

// The same for "-a"/"--agent" and the launch agent.
std::string handleAgentCommand(const std::string& command, const std::string& programPath,
                               ServiceManagement& services);

// Called first thing, before any window system is started. When "-h" (else "--helper") has a
// value, runs the helper command; otherwise when "-a" (else "--agent") has one, the agent command.
// Logs its text and gives the exit status, 1 whatever the outcome; none when no such option has a
// value and the application starts normally. Argument 0 is the program.
std::optional<int> handleServiceManagementOptions(const std::vector<std::string>& arguments,
                                                  ServiceManagement& services);

// The same with systemctl.
std::optional<int> handleServiceManagementOptions(const std::vector<std::string>& arguments);

} // namespace vestril::app
