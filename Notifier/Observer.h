#pragma once

#include "Notifier/AppMonitorUpdate.h"
#include "Notifier/CustomTrigger.h"
#include "Notifier/NotificationName.h"
#include "Notifier/NotificationSignal.h"
#include "Notifier/ObservationError.h"
#include "Notifier/PostService.h"
#include "Notifier/Serializable.h"
#include "Notifier/SignalSubscription.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace vestril::notifier {

// Watches one notification name for its whole life and hands each message, or the reason it could not be
// read, to its handler. Releasing it unregisters it; its owner keeps it.
template <Serializable Message> class Observer {
public:
    using Handler = std::function<void(const ObservationResult<Message>&)>;

    Observer(QString name, Handler handler, QDBusConnection center = PostService::center())
        : m_notificationName(std::move(name)), m_handler(std::move(handler)),
          m_subscription(std::make_unique<SignalSubscription>(
              std::move(center), m_notificationName,
              [this](const QDBusMessage& message) { receive(message); })) {}

    static std::unique_ptr<Observer> monitorUpdate(
        Handler handler,
        QDBusConnection center = PostService::center()) requires std::same_as<Message, AppMonitorUpdate> {
        return std::make_unique<Observer>(NotificationName::monitorUpdate(), std::move(handler),
                                          std::move(center));
    }

    static std::unique_ptr<Observer> customTrigger(
        Handler handler,
        QDBusConnection center = PostService::center()) requires std::same_as<Message, CustomTrigger> {
        return std::make_unique<Observer>(NotificationName::customTrigger(), std::move(handler),
                                          std::move(center));
    }

    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    const QString& notificationName() const { return m_notificationName; }

    // False when the bus refused the registration (no bus, or an invalid name): nothing will arrive.
    bool isRegistered() const { return m_subscription->isConnected(); }

    // Calls the handler once for what the bus delivered.
    void receive(const QDBusMessage& sender) const {
        const auto notification = NotificationSignal::notificationFrom(sender);
        if (!notification) {
            m_handler(ObservationResult<Message>(
                failure(ObservationError{QStringLiteral("Received notification but cannot retrieve it")})));
            return;
        }
        m_handler(notification->template package<Message>());
    }

private:
    QString m_notificationName;
    Handler m_handler;
    std::unique_ptr<SignalSubscription> m_subscription;
};

} // namespace vestril::notifier
