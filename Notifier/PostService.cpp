/*
 * Sends a notification as a D-Bus signal and returns a PostError on failure, or an empty optional
 * on success. The one-argument post picks the route: either SessionUserPoster takes over, or the
 * connection from center goes to the other overload. That overload checks the connection, sends,
 * then waits for an answer from the bus.
 */
#include "Notifier/PostService.h"

#include "Notifier/NotificationSignal.h"
#include "Notifier/SessionUserPoster.h"
#include "Platform/Session/LogindSessionLocator.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <memory>
#include <unistd.h>

namespace vestril::notifier {

QDBusConnection PostService::center() {
    static const QDBusConnection sessionBus = QDBusConnection::sessionBus();
    return sessionBus;
}

std::optional<PostError> PostService::post(const Notification& notification) {
    if (SessionUserPoster::isNeeded(geteuid(), QProcessEnvironment::systemEnvironment())) {
        return SessionUserPoster(std::make_shared<platform::LogindSessionLocator>()).post(notification);
    }
    return post(notification, center());
}

std::optional<PostError> PostService::post(const Notification& notification, QDBusConnection center) {
    if (!center.isConnected()) {
        return PostError{QStringLiteral("Unable to connect to the session bus: ") +
                         center.lastError().message()};
    }
    // True means only that the message was accepted for sending. A name such as "vestril", with no
    // dot to split into interface and member, ends here with an error.
    if (!center.send(NotificationSignal::signalFor(notification))) {
        return PostError{
            QStringLiteral("Unable to send %1: %2").arg(notification.name(), center.lastError().message())};
    }
    // A process that exits right after sending can lose the signal; one round trip on the same connection
    // returns only once the bus has read everything sent before it.
    const QDBusMessage reply = center.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // The id itself is not used. An error or a timeout counts as failure even though the signal
    // may already have gone out, so a caller that retries can post twice.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return PostError{QStringLiteral("Unable to confirm that the bus received %1: %2")
                             .arg(notification.name(), reply.errorMessage())};
    }
    return std::nullopt;
}

} // namespace vestril::notifier
