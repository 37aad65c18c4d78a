/*
 * Runs a service command given on the command line and logs the answer, so that the caller can end
 * the process instead of starting the application. The options are looked up first, then the
 * helper or agent entry point supplies its service and wording to one shared routine, which calls
 * the service manager and builds the text. The routine returns its text instead of logging it; the
 * options handler logs it and flushes the log before giving the exit status.
 */
#include "Application/Manager/ServiceManagementCommands.h"

#include "Application/Core/ProcessArguments.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Logging/Logger.h"
#include "Application/Manager/ServiceManagement.h"

#include <chrono>
#include <thread>

namespace vestril::app {

namespace {

// The words that tell the helper's texts from the launch agent's.
struct CommandWords {
    // Only a reference: both callers pass a constant of namespace scope, which outlives the call.
    const ManagedService& service;
    std::string name;
    std::string statusPrefix;
    std::string usageTail;
};

std::string handleCommand(const std::string& command, const std::string& programPath,
                          ServiceManagement& services, const CommandWords& words) {
    // Words are compared exactly, so "Register" or an empty word ends in the usage text.
    if (command == "register" || command == "unregister") {
        const bool registering = command == "register";
        const auto done =
            registering ? services.registerService(words.service) : services.unregisterService(words.service);
        if (!done) {
            // The command word itself goes into the sentence: a refused "register" for the helper
            // reads "Unable to register helper via Service Management API: " and then the error's
            // description.
            return "Unable to " + command + " " + words.name +
                   " via Service Management API: " + done.error().description;
        }
        return std::string(registering ? "Successfully registered " : "Successfully unregistered ") +
               words.name + " via Service Management API";
    }
    if (command == "status") {
        return words.statusPrefix + commandline::statusDescription(services.status(words.service));
    }
    // Only the warning is logged here; the usage goes back to the caller like any other answer.
    Logger::warning(LogSubject::helper, "Unknown command: " + command + ".");
    return "USAGE: " + programPath + words.usageTail;
}

// The short option wins: the long one is looked up only when the short one has no value, so the
// two are never combined.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, const char* shortName,
                                       const char* longName) {
    if (auto value = commandLineValue(shortName, false, arguments)) {
        return value;
    }
    return commandLineValue(longName, true, arguments);
}

} // namespace

std::string handleHelperCommand(const std::string& command, const std::string& programPath,
                                ServiceManagement& services) {
    return handleCommand(command, programPath, services,
                         {helperDaemonService, "helper",
                          "Helper has status: ", " --args [--helper|-h] [register|unregister|status]"});
}

std::string handleAgentCommand(const std::string& command, const std::string& programPath,
                               ServiceManagement& services) {
    return handleCommand(command, programPath, services,
                         {launchAgentService, "launch agent",
                          "Agent has status: ", " --args [--agent|-a] [register|unregister|status]"});
}

std::optional<int> handleServiceManagementOptions(const std::vector<std::string>& arguments,
                                                  ServiceManagement& services) {
    // Argument 0 is used only in the usage text; with no arguments at all that text simply has no
    // program name.
    const std::string programPath = arguments.empty() ? std::string() : arguments.front();
    std::string text;
    // At most one command runs: when both options have a value, the helper's is carried out and
    // the agent's is ignored.
    if (const auto helper = optionValue(arguments, "h", "helper")) {
        text = handleHelperCommand(*helper, programPath, services);
    } else if (const auto agent = optionValue(arguments, "a", "agent")) {
        text = handleAgentCommand(*agent, programPath, services);
    } else {
        // Returning before anything is logged or waited for leaves a normal start without the
        // delay below.
        return std::nullopt;
    }
    Logger::info(LogSubject::helper, text);
    // Let the log's writers catch up before the process ends.
    std::this_thread::sleep_for(std::chrono::microseconds(3000));
    log().flush();
    return 1;
}

std::optional<int> handleServiceManagementOptions(const std::vector<std::string>& arguments) {
    // A local object is enough, because its calls wait for systemctl and leave nothing running
    // that refers to it.
    SystemctlServiceManagement services;
    return handleServiceManagementOptions(arguments, services);
}

} // namespace vestril::app
