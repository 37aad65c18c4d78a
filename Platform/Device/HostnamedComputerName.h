#pragma once

#include "Platform/Device/ComputerName.h"

#include <QDBusConnection>
#include <functional>

namespace vestril::platform {

// The pretty host name that hostnamed keeps ("Ada's Laptop"), else the host name.
class HostnamedComputerName : public ComputerName {
public:
    using HostName = std::function<std::optional<std::string>()>;

    // Tests point it at a private bus carrying a stand-in for hostnamed, and at a host name of
    // their own.
    explicit HostnamedComputerName(QDBusConnection::BusType bus = QDBusConnection::SystemBus,
                                   HostName hostName = systemHostName);

    std::optional<std::string> computerName() const override;

    // gethostname(); none when it fails or is empty.
    static std::optional<std::string> systemHostName();

private:
    std::optional<std::string> prettyHostName() const;

    QDBusConnection::BusType m_bus;
    HostName m_hostName;
};

} // namespace vestril::platform
