#pragma once

#include "Foundation/Result.h"
#include "Notifier/AppMonitorUpdate.h"
#include "Notifier/Core/Notification.h"
#include "Notifier/CustomTrigger.h"
#include "Notifier/ObservationError.h"
#include "Notifier/Serializable.h"
#include "Notifier/SerializationError.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace vestril::notifier {

// One notification between the notifier tool and the application: a name and, usually, a user info whose
// single "package" entry holds a message's bytes.
class Notification {
public:
    explicit Notification(QString name, std::optional<QVariantMap> userInfo = std::nullopt);
    // What the tool sends, as the application reads it.
    Notification(const core::Notification& notification); // NOLINT(google-explicit-constructor)

    // The same notification for the Qt-free transport; only the "package" entry of the user info travels.
    core::Notification toCore() const;

    static Result<Notification, SerializationError> monitorUpdate(AppMonitorUpdate::State state,
                                                                  const QString& name);
    static Result<Notification, SerializationError> customTrigger(const QString& named);

    // The user-info key under which a message travels.
    static const QString& packageKey();

    const QString& name() const { return m_name; }
    const std::optional<QVariantMap>& userInfo() const { return m_userInfo; }

    // A copy whose user info is replaced by the one "package" entry holding the message's bytes.
    template <Serializable Message>
    Result<Notification, SerializationError> with(const Message& package) const {
        const auto bytes = package.data();
        if (!bytes) {
            return failure(bytes.error());
        }
        return Notification(m_name, QVariantMap{{packageKey(), bytes.value()}});
    }

    // The message carried in the user info.
    template <Serializable Message> ObservationResult<Message> package() const {
        const auto bytes = packageBytes();
        if (!bytes) {
            return failure(ObservationError{QStringLiteral("No package value in the user info")});
        }
        auto message = Message::from(*bytes);
        if (!message) {
            // The decoder's own reason stays here: observers only learn which message type failed.
            return failure(
                ObservationError{QStringLiteral("The data in the user info is not convertible to ") +
                                 QString::fromLatin1(Message::typeName)});
        }
        return message.value();
    }

private:
    std::optional<QByteArray> packageBytes() const;

    QString m_name;
    std::optional<QVariantMap> m_userInfo;
};

} // namespace vestril::notifier
