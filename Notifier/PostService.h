#pragma once

#include "Notifier/Core/PostService.h"
#include "Notifier/Notification.h"

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace vestril::notifier {

// Why a notification did not reach the bus.
struct PostError {
    QString message;

    static PostError from(const core::PostError& error) { return {QString::fromStdString(error.message)}; }

    // A poster of the application's side can stand in for the tool's.
    operator core::PostError() const {
        return {message.toStdString()};
    } // NOLINT(google-explicit-constructor)

    const QString& description() const { return message; }
    bool operator==(const PostError&) const = default;
};

// Puts notifications on the session bus. Nothing tells whether any application received them.
class PostService {
public:
    // The session bus of this process, taken once.
    static QDBusConnection center();

    // Posts on this process's session bus. Run as root without a session bus of its own, posts on the bus
    // of the user at the active graphical session instead; that route forks a child that connects with
    // sd-bus, never through this process's Qt connections.
    static std::optional<PostError> post(const Notification& notification);

    // Posts on the given bus and waits until the bus has the signal.
    static std::optional<PostError> post(const Notification& notification, QDBusConnection center);
};

} // namespace vestril::notifier
