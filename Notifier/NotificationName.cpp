/*
 * Offers the core notification names as QString references; each is converted on its first call
 * and shared by later ones.
 */
#include "Notifier/NotificationName.h"

#include "Notifier/Core/Notification.h"

namespace vestril::notifier::NotificationName {

const QString& monitorUpdate() {
    static const QString name = QString::fromLatin1(core::NotificationName::monitorUpdate);
    return name;
}

const QString& customTrigger() {
    static const QString name = QString::fromLatin1(core::NotificationName::customTrigger);
    return name;
}

} // namespace vestril::notifier::NotificationName
