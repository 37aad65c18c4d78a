/*
 * Learns how systemd has a unit registered by running `systemctl is-enabled` and mapping the
 * printed word to a ServiceStatus. The mapping is kept apart from the process call, so it depends
 * on nothing but the command's result.
 */
#include "HelperClient/ServiceStatus.h"

#include "ShellCommands/CommandLineService.h"
#include "ShellCommands/Unicode.h"

namespace vestril::commandline {

std::string statusDescription(ServiceStatus status) {
    switch (status) {
    case ServiceStatus::notRegistered:
        return "Not registered";
    case ServiceStatus::enabled:
        return "Enabled";
    case ServiceStatus::requiresApproval:
        return "Requires approval - Allow Vestril to run in the background in System Settings > General > "
               "Login Items";
    case ServiceStatus::notFound:
        return "Not found";
    case ServiceStatus::unknown:
        // Leaving the switch without a default label lets the compiler warn when a new status has
        // no text.
        break;
    }
    return "Could not retrieve status of the service";
}

ServiceStatus serviceStatusFromIsEnabled(const commander::CommandResult& result) {
    std::string_view state;
    if (result) {
        // Trimming removes the line end that systemctl prints, without which "enabled\n" would
        // match none of the words below.
        state = commander::unicode::trimmedOfWhiteSpace(*result);
    } else if (const auto* failure = result.error().as<commander::CompletionError::ProcessFailed>()) {
        // For a disabled unit systemctl prints "disabled" and exits with a non-zero status, so the
        // output of a failed process still has to be read. Other kinds of error leave the state
        // empty and end as unknown.
        state = commander::unicode::trimmedOfWhiteSpace(failure->output);
        // Older systemctl says nothing on standard output for a unit it does not know.
        if (state.empty() && failure->termination.kind == commander::Termination::Kind::exited) {
            // Silence counts as an answer only after a normal exit. A process that ended in
            // another way says nothing about the unit and falls through to unknown.
            return ServiceStatus::notFound;
        }
    }
    if (state == "enabled" || state == "enabled-runtime") {
        return ServiceStatus::enabled;
    }
    // A static unit cannot be enabled: nothing registered it.
    if (state == "disabled" || state == "static") {
        return ServiceStatus::notRegistered;
    }
    if (state == "not-found") {
        return ServiceStatus::notFound;
    }
    // Other words, such as "masked", also end here.
    return ServiceStatus::unknown;
}

void SystemctlServiceStatus::readStatus(std::function<void(ServiceStatus)> completion) {
    // The callback owns the completion and does not refer to this object, which may be gone by the
    // time the command ends.
    commander::CommandLineService::execute(
        "/usr/bin/systemctl", {"is-enabled", m_unit},
        [completion = std::move(completion)](commander::CommandResult result) {
            completion(serviceStatusFromIsEnabled(result));
        });
}

} // namespace vestril::commandline
