#pragma once

#include "Notifier/Core/Notification.h"

#include <optional>
#include <string>

struct sd_bus;

namespace vestril::notifier::core {

// Why a notification did not reach the bus.
struct PostError {
    std::string message;

    const std::string& description() const { return message; }
    bool operator==(const PostError&) const = default;
};

// Puts notifications on the session bus with sd-bus. Nothing tells whether any application received them.
class PostService {
public:
    // Posts on this process's session bus, over a connection of its own. Run as root without a session bus
    // of its own, posts on the bus of the user at the active graphical session instead; that route forks.
    static std::optional<PostError> post(const Notification& notification);

    // Posts on the given bus and waits until the bus has the signal.
    static std::optional<PostError> post(const Notification& notification, sd_bus* bus);
};

} // namespace vestril::notifier::core
