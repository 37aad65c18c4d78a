#pragma once

#include "Notifier/Notification.h"

#include <QDBusMessage>
#include <QString>
#include <optional>

// How a notification travels on the session bus: a signal from one object path whose interface and member,
// joined by a dot, read as the notification name, with the user info as its one "a{sv}" argument.
namespace vestril::notifier::NotificationSignal {

// "/com/corvane/vestril"
const QString& objectPath();
// "a{sv}": observers connect with this signature, so a signal of another shape never reaches them.
const QString& signature();

// "com.corvane.vestril" of "com.corvane.vestril.monitorUpdate".
QString interfaceOf(const QString& notificationName);
// "monitorUpdate" of "com.corvane.vestril.monitorUpdate".
QString memberOf(const QString& notificationName);

QDBusMessage signalFor(const Notification& notification);

// The notification a signal carries; none when the message is no signal. A missing argument or one of
// another shape gives a notification without user info.
std::optional<Notification> notificationFrom(const QDBusMessage& message);

} // namespace vestril::notifier::NotificationSignal
