/*
 * Sends a notification as one signal and then makes a round trip to the bus, so success means the
 * bus has read it. The one-argument post() picks the route: root without a session bus goes
 * through SessionUserPoster, which itself ends in the two-argument post() on another connection,
 * and other callers connect here. The sd-bus calls share a result that stays non-negative until
 * something fails; the remaining steps are then skipped and the code becomes the text of the
 * PostError.
 */
#include "Notifier/Core/PostService.h"

#include "Notifier/Core/SessionUserPoster.h"
#include "Platform/Session/SdBusSessionLocator.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace vestril::notifier::core {

namespace {

// The bus's own message wins when there is one. Otherwise the code is a negative errno, as sd-bus
// returns it, so it is negated for strerror(): -2 is looked up as 2.
std::string failureText(int result, const sd_bus_error* error) {
    if (error != nullptr && sd_bus_error_is_set(error) && error->message != nullptr) {
        return error->message;
    }
    return std::strerror(-result);
}

// The signal of a notification: its user info, "a{sv}", holds the message's bytes under "package" as "ay".
int appendUserInfo(sd_bus_message* signal, const Notification& notification) {
    // The containers nest as array, dictionary entry, variant, and must be closed in the reverse
    // order. Without a package the array is opened and closed empty, which still matches "a{sv}".
    int result = sd_bus_message_open_container(signal, 'a', "{sv}");
    if (result >= 0 && notification.package()) {
        const std::string& bytes = *notification.package();
        if ((result = sd_bus_message_open_container(signal, 'e', "sv")) >= 0 &&
            (result = sd_bus_message_append_basic(signal, 's', NotificationSignal::packageKey)) >= 0 &&
            (result = sd_bus_message_open_container(signal, 'v', "ay")) >= 0 &&
            (result = sd_bus_message_append_array(signal, 'y', bytes.data(), bytes.size())) >= 0 &&
            (result = sd_bus_message_close_container(signal)) >= 0) {
            // Closes the entry; the last step of the chain above closed the variant, and the array
            // is closed below.
            result = sd_bus_message_close_container(signal);
        }
    }
    if (result >= 0) {
        result = sd_bus_message_close_container(signal);
    }
    return result;
}

std::string sessionVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : std::string();
}

} // namespace

std::optional<PostError> PostService::post(const Notification& notification) {
    if (SessionUserPoster::isNeeded(geteuid(), sessionVariable)) {
        return SessionUserPoster(std::make_shared<platform::SdBusSessionLocator>()).post(notification);
    }
    sd_bus* bus = nullptr;
    const int opened = sd_bus_open_user(&bus);
    if (opened < 0) {
        return PostError{"Unable to connect to the session bus: " + failureText(opened, nullptr)};
    }
    auto failure = post(notification, bus);
    // The connection was opened here and is released here, whether or not the post succeeded.
    sd_bus_flush_close_unref(bus);
    return failure;
}

std::optional<PostError> PostService::post(const Notification& notification, sd_bus* bus) {
    const std::string interface = NotificationSignal::interfaceOf(notification.name());
    const std::string member = NotificationSignal::memberOf(notification.name());
    sd_bus_message* signal = nullptr;
    int result = sd_bus_message_new_signal(bus, &signal, NotificationSignal::objectPath, interface.c_str(),
                                           member.c_str());
    if (result >= 0) {
        result = appendUserInfo(signal, notification);
    }
    if (result >= 0) {
        result = sd_bus_send(bus, signal, nullptr);
    }
    // Runs on failure too: the pointer is still null when the signal could not be created, and
    // unref accepts that.
    sd_bus_message_unref(signal);
    if (result < 0) {
        return PostError{"Unable to send " + notification.name() + ": " + failureText(result, nullptr)};
    }
    // A process that exits right after sending can lose the signal; one round trip on the same connection
    // returns only once the bus has read everything sent before it.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    result = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "GetId", &error, &reply, "");
    std::optional<PostError> failure;
    if (result < 0) {
        // The text is taken from the error before sd_bus_error_free() releases it. A failure here
        // leaves open whether the signal arrived, hence "confirm" rather than "send".
        failure = PostError{"Unable to confirm that the bus received " + notification.name() + ": " +
                            failureText(result, &error)};
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return failure;
}

} // namespace vestril::notifier::core
