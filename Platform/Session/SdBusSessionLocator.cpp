/*
 * Each look-up opens its own bus connection, asks logind for its session list, moves the seat0
 * sessions to the front and returns the user of the first session whose properties say it is
 * active, graphical and of class "user". A reply is read only after its whole signature has
 * matched. A failed connection or list ends in no user, while a session whose properties cannot be
 * read is passed over for the next.
 */
#include "Platform/Session/SdBusSessionLocator.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::platform {

namespace {

constexpr const char* service = "org.freedesktop.login1";

struct Session {
    // The strings are copies: what sd-bus reads out of a message points into that message and goes
    // when the holder frees it.
    uid_t user = 0;
    std::string seat;
    std::string path;
};

// Frees a reply when the scope ends.
struct MessageHolder {
    sd_bus_message* message = nullptr;
    ~MessageHolder() { sd_bus_message_unref(message); }
};

// The returned pointer is borrowed from `reply`, which keeps the reference, so it may be used only
// while that holder lives. A null `argument` sends a call with an empty signature.
sd_bus_message* call(sd_bus* bus, const char* path, const char* interface, const char* member,
                     const char* argument, MessageHolder& reply) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int result =
        argument != nullptr
            ? sd_bus_call_method(bus, service, path, interface, member, &error, &reply.message, "s", argument)
            : sd_bus_call_method(bus, service, path, interface, member, &error, &reply.message, "");
    // Only the result code decides; the error's name and text are dropped, but their memory must
    // still be freed.
    sd_bus_error_free(&error);
    return result < 0 ? nullptr : reply.message;
}

bool hasSignature(sd_bus_message* reply, std::string_view signature) {
    const char* actual = sd_bus_message_get_signature(reply, 1);
    return actual != nullptr && signature == actual;
}

std::vector<Session> listSessions(sd_bus* bus) {
    MessageHolder holder;
    sd_bus_message* reply = call(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                 "ListSessions", nullptr, holder);
    // Anything but the documented shape is not read at all.
    if (reply == nullptr || !hasSignature(reply, "a(susso)") ||
        sd_bus_message_enter_container(reply, 'a', "(susso)") < 0) {
        return {};
    }
    std::vector<Session> sessions;
    const char* id = nullptr;
    uint32_t user = 0;
    const char* userName = nullptr;
    const char* seat = nullptr;
    const char* path = nullptr;
    // Reading gives 0 at the end of the array and a negative number on failure. Both end the loop,
    // so the sessions read before a failure are kept.
    while (sd_bus_message_read(reply, "(susso)", &id, &user, &userName, &seat, &path) > 0) {
        sessions.push_back({static_cast<uid_t>(user), seat, path});
    }
    return sessions;
}

bool isActiveGraphicalUserSession(sd_bus* bus, const Session& session) {
    MessageHolder holder;
    sd_bus_message* reply = call(bus, session.path.c_str(), "org.freedesktop.DBus.Properties", "GetAll",
                                 "org.freedesktop.login1.Session", holder);
    if (reply == nullptr || !hasSignature(reply, "a{sv}") ||
        sd_bus_message_enter_container(reply, 'a', "{sv}") < 0) {
        return false;
    }
    // sd-bus writes a D-Bus boolean into an int, so a C++ bool would be too small to receive it.
    int active = 0;
    std::string type;
    std::string sessionClass;
    while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
        const char* key = nullptr;
        char kind = 0;
        const char* contents = nullptr;
        if (sd_bus_message_read_basic(reply, 's', &key) < 0 ||
            sd_bus_message_peek_type(reply, &kind, &contents) < 0) {
            return false;
        }
        const std::string_view name(key);
        // For a variant, peeking gives the signature of the value inside without consuming it. A
        // known property of another type thus falls through to the skip below, which leaves the
        // entry fully read so that it can be exited.
        const std::string_view shape(contents != nullptr ? contents : "");
        const char* text = nullptr;
        if (name == "Active" && shape == "b") {
            sd_bus_message_read(reply, "v", "b", &active);
        } else if ((name == "Type" || name == "Class") && shape == "s" &&
                   sd_bus_message_read(reply, "v", "s", &text) >= 0) {
            (name == "Type" ? type : sessionClass) = text;
        } else if (sd_bus_message_skip(reply, "v") < 0) {
            return false;
        }
        if (sd_bus_message_exit_container(reply) < 0) {
            return false;
        }
    }
    static constexpr std::array<std::string_view, 3> graphicalTypes{"x11", "wayland", "mir"};
    return active != 0 &&
           std::find(graphicalTypes.begin(), graphicalTypes.end(), type) != graphicalTypes.end() &&
           sessionClass == "user";
}

} // namespace

std::optional<uid_t> SdBusSessionLocator::activeGraphicalSessionUser() const {
    // A connection of its own, closed again before the caller takes another identity.
    sd_bus* bus = nullptr;
    if ((m_bus == Bus::system ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus)) < 0) {
        return std::nullopt;
    }
    auto sessions = listSessions(bus);
    // The stable partition keeps logind's order within both groups: seat1, seat0, seat2 becomes
    // seat0, seat1, seat2.
    std::stable_partition(sessions.begin(), sessions.end(),
                          [](const Session& session) { return session.seat == "seat0"; });
    // The search stops at the first match, so later sessions cost no further call.
    const auto found = std::find_if(sessions.begin(), sessions.end(), [bus](const Session& session) {
        return isActiveGraphicalUserSession(bus, session);
    });
    std::optional<uid_t> user;
    if (found != sessions.end()) {
        user = found->user;
    }
    sd_bus_flush_close_unref(bus);
    return user;
}

} // namespace vestril::platform
