/*
 * Turns each request about a service into one systemctl run and blocks the calling thread until it
 * has ended. One helper builds the command line and waits, another sorts a failed run into the
 * kinds of error that callers tell apart. Status requests skip the second helper, because their
 * result is interpreted elsewhere.
 */
#include "Application/Manager/ServiceManagement.h"

#include "ShellCommands/CommandLineService.h"

#include <future>
#include <vector>

namespace vestril::app {

namespace {

// For a user unit "x.service", the arguments "enable", "--now" become "systemctl --user enable
// --now x.service"; a system unit gets no "--user".
commander::CommandResult systemctl(const ManagedService& service, std::vector<std::string> arguments) {
    if (service.domain == ManagedService::Domain::user) {
        arguments.insert(arguments.begin(), "--user");
    }
    arguments.push_back(service.unit);
    // The callback refers to this local promise, which stays alive because the wait below keeps
    // the function from returning. It must be called exactly once: without a call the wait never
    // ends, and a second value would throw.
    std::promise<commander::CommandResult> outcome;
    auto result = outcome.get_future();
    commander::CommandLineService::execute(
        "systemctl", std::move(arguments),
        [&outcome](commander::CommandResult ended) { outcome.set_value(std::move(ended)); });
    return result.get();
}

Result<void, ServiceManagementError> succeeded(const commander::CommandResult& result) {
    if (!result) {
        using Completion = commander::CompletionError;
        const Completion& error = result.error();
        // The fallback for each failure that the tests below do not recognise.
        auto kind = ServiceManagementError::Kind::unexpectedOutput;
        if (error.as<Completion::LaunchFailed>() || error.as<Completion::NoProcessesBuiltFromRawCommand>()) {
            kind = ServiceManagementError::Kind::notStarted;
        } else if (error.as<Completion::ProcessFailed>()) {
            kind = ServiceManagementError::Kind::refused;
        }
        return failure(ServiceManagementError{kind, error.description()});
    }
    return {};
}

} // namespace

Result<void, ServiceManagementError>
SystemctlServiceManagement::registerService(const ManagedService& service) {
    return succeeded(systemctl(service, {"enable", "--now"}));
}

Result<void, ServiceManagementError>
SystemctlServiceManagement::unregisterService(const ManagedService& service) {
    return succeeded(systemctl(service, {"disable", "--now"}));
}

commandline::ServiceStatus SystemctlServiceManagement::status(const ManagedService& service) {
    // The result is handed over whole, failures included, because "is-enabled" also exits with a
    // non-zero code for a unit that is merely disabled.
    return commandline::serviceStatusFromIsEnabled(systemctl(service, {"is-enabled"}));
}

} // namespace vestril::app
