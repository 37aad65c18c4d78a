#pragma once

#include "Application/Actions/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <map>
#include <mutex>
#include <set>

namespace vestril::app {

// The user notifications of the desktop's notification service (org.freedesktop.Notifications on
// the session bus). The service asks nothing: a service that answers counts as authorisation.
// Buttons are the notification's actions, keyed by their identifiers; a click on the notification
// itself reports the default identifier. Only the notifications posted here are followed.
class FreedesktopNotificationCenter : public QObject, public UserNotificationCenter {
    Q_OBJECT

public:
    explicit FreedesktopNotificationCenter(QDBusConnection bus);
    ~FreedesktopNotificationCenter() override;

    void removeAllDeliveredNotifications() override;
    void removeAllPendingNotificationRequests() override;
    void requestAuthorization(AuthorizationCompletion completion) override;
    void setNotificationCategories(std::vector<NotificationCategory> categories) override;
    void addNotificationRequest(NotificationRequest request, AddCompletion completion) override;
    void setResponseHandler(ResponseHandler handler) override;

    // The sound of a notification without a sound name of its own.
    static constexpr const char* defaultSoundName = "message-new-instant";

private Q_SLOTS:
    void actionInvoked(const QDBusMessage& message);
    void notificationClosed(const QDBusMessage& message);

private:
    QDBusMessage call(const QString& method) const;

    QDBusConnection m_bus;
    mutable std::mutex m_mutex;
    std::vector<NotificationCategory> m_categories;
    std::set<quint32> m_delivered;
    ResponseHandler m_responseHandler;
};

} // namespace vestril::app
