#pragma once

#include "ShellCommands/Completion.h"

#include <functional>
#include <string>
#include <string_view>

namespace vestril::commandline {

// The registration of a system service, as the service-management commands and the helper client
// report it.
enum class ServiceStatus { notRegistered, enabled, requiresApproval, notFound, unknown };

std::string statusDescription(ServiceStatus status);

// The unit whose registration makes the helper reachable: its socket starts the service on demand.
inline constexpr std::string_view helperDaemonService = "com.corvane.vestril.helper.socket";

// The status that `systemctl is-enabled UNIT` reports through its output and exit status.
ServiceStatus serviceStatusFromIsEnabled(const commander::CommandResult& result);

// Reads the status of a service, calling back once from any thread.
class ServiceStatusSource {
public:
    virtual ~ServiceStatusSource() = default;
    virtual void readStatus(std::function<void(ServiceStatus)> completion) = 0;
};

// Asks systemctl about one unit.
class SystemctlServiceStatus : public ServiceStatusSource {
public:
    explicit SystemctlServiceStatus(std::string unit = std::string(helperDaemonService))
        : m_unit(std::move(unit)) {}
    void readStatus(std::function<void(ServiceStatus)> completion) override;

private:
    std::string m_unit;
};

} // namespace vestril::commandline
