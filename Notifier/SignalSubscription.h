#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace vestril::notifier {

// Holds one connection to the signal of a notification name for as long as it lives. Signals are delivered
// on the thread that made the subscription.
class SignalSubscription : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const QDBusMessage&)>;

    SignalSubscription(QDBusConnection center, const QString& notificationName, Callback callback);
    ~SignalSubscription() override;

    SignalSubscription(const SignalSubscription&) = delete;
    SignalSubscription& operator=(const SignalSubscription&) = delete;

    bool isConnected() const { return m_connected; }

private Q_SLOTS:
    void deliver(const QDBusMessage& message);

private:
    QDBusConnection m_center;
    QString m_interface;
    QString m_member;
    Callback m_callback;
    bool m_connected = false;
};

} // namespace vestril::notifier
