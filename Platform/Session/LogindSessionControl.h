#pragma once

#include "Platform/Session/SessionControl.h"

#include <QDBusConnection>
#include <sys/types.h>

namespace vestril::platform {

// Asks logind: Suspend, PowerOff and Reboot of its manager, and Terminate of the session this
// process belongs to.
class LogindSessionControl : public SessionControl {
public:
    // Tests point it at a private bus that carries a stand-in for logind.
    explicit LogindSessionControl(QDBusConnection::BusType bus = QDBusConnection::SystemBus);

    std::optional<SessionControlFailure> request(SessionRequest request) override;

private:
    QDBusConnection::BusType m_bus;
};

} // namespace vestril::platform
