/*
 * Joins the application's Qt notification to the core one that the transport uses. The factories
 * start from a bare name and let with() add the serialized message under the package key, while
 * toCore() and the converting constructor move those bytes between the two forms. packageBytes()
 * is the one place that reads them back, for toCore() as well as package().
 */
#include "Notifier/Notification.h"

#include "Notifier/NotificationName.h"

#include <utility>

namespace vestril::notifier {

Notification::Notification(QString name, std::optional<QVariantMap> userInfo)
    : m_name(std::move(name)), m_userInfo(std::move(userInfo)) {}

Notification::Notification(const core::Notification& notification)
    : m_name(QString::fromStdString(notification.name())) {
    // Without a package the user info stays unset, which is not the same as an empty map.
    if (notification.package()) {
        m_userInfo = QVariantMap{{packageKey(), QByteArray::fromStdString(*notification.package())}};
    }
}

core::Notification Notification::toCore() const {
    // A package entry of the wrong type counts as none, so the core notification then carries only
    // the name.
    const auto bytes = packageBytes();
    return core::Notification(m_name.toStdString(),
                              bytes ? std::optional<std::string>(bytes->toStdString()) : std::nullopt);
}

Result<Notification, SerializationError> Notification::monitorUpdate(AppMonitorUpdate::State state,
                                                                     const QString& name) {
    return Notification(NotificationName::monitorUpdate()).with(AppMonitorUpdate{state, name});
}

Result<Notification, SerializationError> Notification::customTrigger(const QString& named) {
    return Notification(NotificationName::customTrigger()).with(CustomTrigger{named});
}

const QString& Notification::packageKey() {
    static const QString key = QString::fromLatin1(core::NotificationSignal::packageKey);
    return key;
}

std::optional<QByteArray> Notification::packageBytes() const {
    if (!m_userInfo) {
        return std::nullopt;
    }
    const auto entry = m_userInfo->constFind(packageKey());
    // Exact type only: a text would convert to bytes silently.
    if (entry == m_userInfo->constEnd() || entry->metaType() != QMetaType::fromType<QByteArray>()) {
        return std::nullopt;
    }
    return entry->toByteArray();
}

} // namespace vestril::notifier
