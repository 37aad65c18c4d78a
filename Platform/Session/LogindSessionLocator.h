#pragma once

#include "Platform/Session/ActiveSessionLocator.h"

#include <QDBusConnection>
#include <chrono>

namespace vestril::platform {

// Asks logind for the active graphical session of a user (not a login screen), preferring seat0.
// The whole look-up gives up after 300 ms, as the desktop's colour scheme does: it is reached from
// the main thread (the logger, the user placeholders), and a logind that does not answer must not
// hold the window up.
class LogindSessionLocator : public ActiveSessionLocator {
public:
    static constexpr std::chrono::milliseconds patience{300};

    // Tests point it at a private bus that carries a stand-in for logind.
    explicit LogindSessionLocator(QDBusConnection::BusType bus = QDBusConnection::SystemBus);

    std::optional<uid_t> activeGraphicalSessionUser() const override;

private:
    QDBusConnection::BusType m_bus;
};

} // namespace vestril::platform
