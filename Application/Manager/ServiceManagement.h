#pragma once

#include "Foundation/Result.h"
#include "HelperClient/ServiceStatus.h"

#include <string>
#include <string_view>

namespace vestril::app {

// A service the application can register with the service manager.
struct ManagedService {
    enum class Domain {
        // A unit of the machine's service manager.
        system,
        // A unit of the user's own service manager.
        user,
    };

    std::string unit;
    Domain domain = Domain::system;

    friend bool operator==(const ManagedService&, const ManagedService&) = default;
};

// The privileged helper: its socket starts it on the first connection.
inline const ManagedService helperDaemonService{std::string(commandline::helperDaemonService),
                                                ManagedService::Domain::system};
// The launch agent: the application started in the user's session.
inline const ManagedService launchAgentService{"com.corvane.vestril.launch.service",
                                               ManagedService::Domain::user};

// Why the service manager did not register or unregister a service.
struct ServiceManagementError {
    enum class Kind {
        // The service manager's tool could not be started.
        notStarted,
        // It ran and refused: no such unit, no permission, no user bus.
        refused,
        // It ran and printed what no run of it prints: not UTF-8, or too much.
        unexpectedOutput,
    };

    Kind kind = Kind::refused;
    // The text shown after "Unable to register helper via Service Management API: ".
    std::string description;

    friend bool operator==(const ServiceManagementError&, const ServiceManagementError&) = default;
};

// Registers, unregisters and reports services. The calls wait for their outcome. Tests use a fake,
// never the machine's service manager.
class ServiceManagement {
public:
    virtual ~ServiceManagement() = default;

    virtual Result<void, ServiceManagementError> registerService(const ManagedService& service) = 0;
    virtual Result<void, ServiceManagementError> unregisterService(const ManagedService& service) = 0;
    virtual commandline::ServiceStatus status(const ManagedService& service) = 0;
};

// Through systemctl, found on the search path: registering enables and starts the unit,
// unregistering disables and stops it, the status is what "is-enabled" says.
class SystemctlServiceManagement final : public ServiceManagement {
public:
    Result<void, ServiceManagementError> registerService(const ManagedService& service) override;
    Result<void, ServiceManagementError> unregisterService(const ManagedService& service) override;
    commandline::ServiceStatus status(const ManagedService& service) override;
};

} // namespace vestril::app
