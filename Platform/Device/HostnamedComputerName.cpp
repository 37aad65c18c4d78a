/*
 * Asks hostnamed over D-Bus for the machine's pretty name and falls back to the host name function
 * when that gives nothing. Each lookup opens a connection of its own and closes it afterwards, so
 * calls share only a counter.
 */
#include "Platform/Device/HostnamedComputerName.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <atomic>
#include <limits.h>
#include <unistd.h>

namespace vestril::platform {

namespace {

// hostnamed answers at once; a bus that does not must not hold the device placeholders up.
constexpr int callTimeoutMilliseconds = 2000;

} // namespace

HostnamedComputerName::HostnamedComputerName(QDBusConnection::BusType bus, HostName hostName)
    : m_bus(bus), m_hostName(std::move(hostName)) {}

std::optional<std::string> HostnamedComputerName::computerName() const {
    if (auto pretty = prettyHostName()) {
        return pretty;
    }
    // An empty function is allowed and gives no name; calling it would throw.
    return m_hostName ? m_hostName() : std::nullopt;
}

std::optional<std::string> HostnamedComputerName::systemHostName() {
    // The array is zeroed and gethostname gets one byte less than its size, so the text ends in a
    // zero even if the name is cut.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return std::nullopt;
    }
    return std::string(name);
}

std::optional<std::string> HostnamedComputerName::prettyHostName() const {
    // A private connection, usable from any thread and closed again at once.
    static std::atomic<int> lookups{0};
    // Qt registers connections by name. The atomic counter gives every lookup a different one, so
    // threads asking at once cannot close each other's connection.
    const QString connectionName = QStringLiteral("vestril-hostnamed-%1").arg(++lookups);
    std::optional<std::string> name;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_bus, connectionName);
        if (bus.isConnected()) {
            QDBusMessage request = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            request << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
            const QDBusMessage reply = bus.call(request, QDBus::Block, callTimeoutMilliseconds);
            // The signature "v" means exactly one argument, a variant, which is what constFirst
            // and the unwrapping below rely on.
            if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QStringLiteral("v")) {
                const QString pretty =
                    reply.arguments().constFirst().value<QDBusVariant>().variant().toString().trimmed();
                // A blank pretty name counts as none, so that the caller falls back.
                if (!pretty.isEmpty()) {
                    name = pretty.toStdString();
                }
            }
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return name;
}

} // namespace vestril::platform
