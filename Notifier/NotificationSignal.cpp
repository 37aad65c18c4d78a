/*
 * Translates between notifications and Qt D-Bus messages. signalFor() splits the name at its last
 * dot into interface and member and adds the user info as the single argument; notificationFrom()
 * joins the two again and lets userInfoOf() check the argument's shape. An unsuitable argument
 * costs only the user info, while a message that is no signal gives no notification.
 */
#include "Notifier/NotificationSignal.h"

#include "Notifier/Core/Notification.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QVariant>

namespace vestril::notifier::NotificationSignal {

namespace {

std::optional<QVariantMap> userInfoOf(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 1) {
        return std::nullopt;
    }
    const QVariant& argument = arguments.first();
    // Received signals hold their dictionary still marshalled; signals built in this process hold the map.
    if (argument.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto marshalled = argument.value<QDBusArgument>();
        // Checked before the cast, which would not report a mismatch but return a map that does
        // not reflect the argument.
        if (marshalled.currentSignature() != signature()) {
            return std::nullopt;
        }
        return qdbus_cast<QVariantMap>(marshalled);
    }
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        return argument.toMap();
    }
    return std::nullopt;
}

} // namespace

const QString& objectPath() {
    static const QString path = QString::fromLatin1(core::NotificationSignal::objectPath);
    return path;
}

const QString& signature() {
    static const QString text = QString::fromLatin1(core::NotificationSignal::signature);
    return text;
}

QString interfaceOf(const QString& notificationName) {
    // Without a dot the index is -1, and left(-1) returns the whole name.
    return notificationName.left(notificationName.lastIndexOf(u'.'));
}

QString memberOf(const QString& notificationName) {
    // Without a dot this is mid(0), again the whole name, so both halves agree with the core
    // versions.
    return notificationName.mid(notificationName.lastIndexOf(u'.') + 1);
}

QDBusMessage signalFor(const Notification& notification) {
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), interfaceOf(notification.name()),
                                                     memberOf(notification.name()));
    // Without user info the signal still carries an empty dictionary, so observers hear of it.
    signal << notification.userInfo().value_or(QVariantMap{});
    return signal;
}

std::optional<Notification> notificationFrom(const QDBusMessage& message) {
    if (message.type() != QDBusMessage::SignalMessage) {
        return std::nullopt;
    }
    // A notification sent without user info comes back with an empty map, because signalFor()
    // always adds a dictionary.
    return Notification(message.interface() + u'.' + message.member(), userInfoOf(message));
}

} // namespace vestril::notifier::NotificationSignal
