/*
 * Finds the user of the active graphical session by asking logind over a D-Bus connection opened
 * for this one look-up. It lists the sessions, puts those of seat0 first, and reads the properties
 * of one after another until a session fits. All the calls block and share one deadline, so a slow
 * answer leaves less time for the next. A failed connection, an error, an unexpected reply or a
 * spent deadline ends in no user, with no reason given.
 */
#include "Platform/Session/LogindSessionLocator.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <vector>

namespace vestril::platform {

namespace {

struct Session {
    uid_t user = 0;
    QString seat;
    QString path;
};

const QString logindBusName = QStringLiteral("org.freedesktop.login1");

using Clock = std::chrono::steady_clock;

// Every call of one look-up shares the locator's patience; a call past it is not made.
QDBusMessage call(QDBusConnection& bus, const QDBusMessage& request, Clock::time_point deadline) {
    // Rounded up so that a remainder below a millisecond still counts: 0.4 ms becomes 1, while 0.4
    // ms past the deadline becomes 0 and is refused.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds(0)) {
        // A made-up error reply lets callers treat a spent deadline like any other failed call.
        return request.createErrorReply(QDBusError::Timeout, QString());
    }
    return bus.call(request, QDBus::Block, static_cast<int>(left.count()));
}

std::vector<Session> listSessions(QDBusConnection& bus, Clock::time_point deadline) {
    const QDBusMessage reply =
        call(bus,
             QDBusMessage::createMethodCall(logindBusName, QStringLiteral("/org/freedesktop/login1"),
                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                            QStringLiteral("ListSessions")),
             deadline);
    // Anything but the documented shape is not read at all.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("a(susso)")) {
        return {};
    }
    // The signature check above ensures that there is a first argument and that the five reads
    // below match its fields.
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    std::vector<Session> sessions;
    list.beginArray();
    while (!list.atEnd()) {
        QString id;
        uint user = 0;
        QString userName;
        QString seat;
        QDBusObjectPath path;
        list.beginStructure();
        // The fields must be read in the order logind sends them, including the id and user name
        // that are not kept.
        list >> id >> user >> userName >> seat >> path;
        list.endStructure();
        sessions.push_back({static_cast<uid_t>(user), seat, path.path()});
    }
    list.endArray();
    return sessions;
}

bool isActiveGraphicalUserSession(QDBusConnection& bus, const Session& session, Clock::time_point deadline) {
    QDBusMessage request = QDBusMessage::createMethodCall(logindBusName, session.path,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("GetAll"));
    request << QStringLiteral("org.freedesktop.login1.Session");
    const QDBusMessage reply = call(bus, request, deadline);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QStringLiteral("a{sv}")) {
        return false;
    }
    const auto properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    static const QStringList graphicalTypes{QStringLiteral("x11"), QStringLiteral("wayland"),
                                            QStringLiteral("mir")};
    // A missing property reads as false or as an empty string, so an incomplete answer rules the
    // session out. The class must be "user", which leaves out sessions such as a login screen's.
    return properties.value(QStringLiteral("Active")).toBool() &&
           graphicalTypes.contains(properties.value(QStringLiteral("Type")).toString()) &&
           properties.value(QStringLiteral("Class")).toString() == QStringLiteral("user");
}

} // namespace

LogindSessionLocator::LogindSessionLocator(QDBusConnection::BusType bus) : m_bus(bus) {}

std::optional<uid_t> LogindSessionLocator::activeGraphicalSessionUser() const {
    // A private connection, closed again before the caller takes another identity.
    static std::atomic<int> lookups{0};
    // The number makes each name unique. connectToBus returns the existing connection when a name
    // is already in use, and two look-ups at once would then share one.
    const QString connectionName = QStringLiteral("vestril-logind-%1").arg(++lookups);
    std::optional<uid_t> user;
    // Taken before connecting, so time spent on the connection also counts.
    const auto deadline = Clock::now() + patience;
    {
        // The inner block lets go of this handle before disconnectFromBus below; a connection
        // stays open as long as a handle to it exists.
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus, connectionName);
        if (bus.isConnected()) {
            auto sessions = listSessions(bus, deadline);
            // Seats "", "seat1", "seat0" are tried as "seat0", "", "seat1": the others keep
            // logind's order and still count when no session of seat0 fits.
            std::stable_partition(sessions.begin(), sessions.end(), [](const Session& session) {
                return session.seat == QStringLiteral("seat0");
            });
            // Stops at the first match, so no time is spent asking about the sessions after it.
            const auto found = std::find_if(sessions.begin(), sessions.end(), [&](const Session& session) {
                return isActiveGraphicalUserSession(bus, session, deadline);
            });
            if (found != sessions.end()) {
                user = found->user;
            }
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return user;
}

} // namespace vestril::platform
