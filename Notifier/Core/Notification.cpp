/*
 * Splits a notification name at its last dot into the interface and member of a bus signal, and
 * builds the two ready-made notifications. Each factory wraps its arguments in a message and hands
 * it to carrying(), which serializes it first, so a factory returns either a notification with
 * bytes or the error.
 */
#include "Notifier/Core/Notification.h"

#include <utility>

namespace vestril::notifier::core {

namespace NotificationSignal {

std::string interfaceOf(std::string_view notificationName) {
    const auto dot = notificationName.rfind('.');
    // A name without a dot comes back whole, here and from memberOf().
    return std::string(dot == std::string_view::npos ? notificationName : notificationName.substr(0, dot));
}

std::string memberOf(std::string_view notificationName) {
    const auto dot = notificationName.rfind('.');
    // A name ending in a dot gives an empty member, since substr() accepts a start equal to the
    // length.
    return std::string(dot == std::string_view::npos ? notificationName : notificationName.substr(dot + 1));
}

} // namespace NotificationSignal

namespace {

template <typename Message>
Result<Notification, SerializationError> carrying(std::string_view name, const Message& message) {
    auto bytes = message.data();
    if (!bytes) {
        return failure(bytes.error());
    }
    return Notification(std::string(name), std::move(bytes.value()));
}

} // namespace

Result<Notification, SerializationError> Notification::monitorUpdate(AppMonitorUpdate::State state,
                                                                     std::string name) {
    return carrying(NotificationName::monitorUpdate, AppMonitorUpdate{state, std::move(name)});
}

Result<Notification, SerializationError> Notification::customTrigger(std::string named) {
    return carrying(NotificationName::customTrigger, CustomTrigger{std::move(named)});
}

} // namespace vestril::notifier::core
