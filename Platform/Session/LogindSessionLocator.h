#pragma once

#include "Platform/Session/ActiveSessionLocator.h"

#include <QDBusConnection>

namespace vestril::platform {

// Asks logind for the active graphical session of a user (not a login screen), preferring seat0.
class LogindSessionLocator : public ActiveSessionLocator {
public:
    // Tests point it at a private bus that carries a stand-in for logind.
    explicit LogindSessionLocator(QDBusConnection::BusType bus = QDBusConnection::SystemBus);

    std::optional<uid_t> activeGraphicalSessionUser() const override;

private:
    QDBusConnection::BusType m_bus;
};

} // namespace vestril::platform
