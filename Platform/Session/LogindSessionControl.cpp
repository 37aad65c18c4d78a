/*
 * Sends the power and session requests to logind over D-Bus and waits for each answer. Suspend,
 * power off and reboot are one call to the manager; ending the session takes two, first to find
 * the session of this process and then to terminate it. A failure before the request itself can go
 * out is reported as addressing, a failure of the request as sending, and no value means that
 * logind accepted it.
 */
#include "Platform/Session/LogindSessionControl.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <unistd.h>

namespace vestril::platform {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

// logind answers once the request is queued; 1000 ticks of a sixtieth of a second at most.
constexpr int callTimeout = 1000 * 1000 / 60;

// Prefers the readable message to the error's name. The fixed text serves replies that carry
// neither, such as a successful answer with the wrong signature.
std::string textOf(const QDBusMessage& reply) {
    if (!reply.errorMessage().isEmpty()) {
        return reply.errorMessage().toStdString();
    }
    if (!reply.errorName().isEmpty()) {
        return reply.errorName().toStdString();
    }
    return "Unexpected reply from logind";
}

std::optional<SessionControlFailure> send(QDBusConnection& bus, const QDBusMessage& call) {
    // Blocks the calling thread for up to 16666 ms (1000 * 1000 / 60, rounded down). Ending the
    // session makes two such calls, so it can take twice that.
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeout);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    return SessionControlFailure{SessionControlFailure::Stage::sending, textOf(reply)};
}

// terminateSession has no method here because it is sent to a session object, and request()
// handles it apart. Without a default label, compilers can warn when a new request is not listed.
QString managerMethod(SessionRequest request) {
    switch (request) {
    case SessionRequest::suspend:
        return QStringLiteral("Suspend");
    case SessionRequest::powerOff:
        return QStringLiteral("PowerOff");
    case SessionRequest::reboot:
        return QStringLiteral("Reboot");
    case SessionRequest::terminateSession:
        break;
    }
    return {};
}

} // namespace

LogindSessionControl::LogindSessionControl(QDBusConnection::BusType bus) : m_bus(bus) {}

std::optional<SessionControlFailure> LogindSessionControl::request(SessionRequest request) {
    QDBusConnection bus =
        m_bus == QDBusConnection::SystemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return SessionControlFailure{SessionControlFailure::Stage::addressing,
                                     bus.lastError().message().toStdString()};
    }
    if (request != SessionRequest::terminateSession) {
        QDBusMessage call = QDBusMessage::createMethodCall(logindService, managerPath, managerInterface,
                                                           managerMethod(request));
        // Not interactive: the user is not asked first.
        call << false;
        return send(bus, call);
    }
    QDBusMessage lookUp = QDBusMessage::createMethodCall(logindService, managerPath, managerInterface,
                                                         QStringLiteral("GetSessionByPID"));
    lookUp << static_cast<uint>(::getpid());
    const QDBusMessage session = bus.call(lookUp, QDBus::Block, callTimeout);
    // The signature "o" is a single object path. Checking it first means that the argument list is
    // not empty and that the conversion below has a path to read.
    if (session.type() != QDBusMessage::ReplyMessage || session.signature() != QStringLiteral("o")) {
        return SessionControlFailure{SessionControlFailure::Stage::addressing, textOf(session)};
    }
    const QString sessionPath = session.arguments().constFirst().value<QDBusObjectPath>().path();
    // Terminate is a method of the session object itself, so the path just found is the whole
    // address and the call takes no arguments.
    return send(bus, QDBusMessage::createMethodCall(logindService, sessionPath,
                                                    QStringLiteral("org.freedesktop.login1.Session"),
                                                    QStringLiteral("Terminate")));
}

} // namespace vestril::platform
