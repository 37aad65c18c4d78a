/*
 * Ties a callback to one D-Bus signal for the lifetime of the object. The constructor derives
 * interface and member from the notification name and connects; the destructor disconnects.
 */
#include "Notifier/SignalSubscription.h"

#include "Notifier/NotificationSignal.h"

#include <utility>

namespace vestril::notifier {

SignalSubscription::SignalSubscription(QDBusConnection center, const QString& notificationName,
                                       Callback callback)
    : m_center(std::move(center)), m_interface(NotificationSignal::interfaceOf(notificationName)),
      m_member(NotificationSignal::memberOf(notificationName)), m_callback(std::move(callback)) {
    // The explicit signature keeps signals of another shape (dbus-send emits "a{ss}") away from the slot.
    m_connected = m_center.connect(QString(), NotificationSignal::objectPath(), m_interface, m_member,
                                   NotificationSignal::signature(), this, SLOT(deliver(QDBusMessage)));
}

SignalSubscription::~SignalSubscription() {
    // Nothing is to be undone if connecting failed. The arguments must match those given to
    // connect, which is why interface and member are kept as fields.
    if (m_connected) {
        m_center.disconnect(QString(), NotificationSignal::objectPath(), m_interface, m_member,
                            NotificationSignal::signature(), this, SLOT(deliver(QDBusMessage)));
    }
}

// Looked up by its text in SLOT, so a changed name or parameter still compiles but makes connect
// fail at run time.
void SignalSubscription::deliver(const QDBusMessage& message) {
    m_callback(message);
}

} // namespace vestril::notifier
