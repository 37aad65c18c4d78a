#pragma once

#include "Notifier/Core/SessionUserPoster.h"
#include "Notifier/Notification.h"
#include "Notifier/PostService.h"
#include "Platform/Session/ActiveSessionLocator.h"

#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace vestril::notifier {

using platform::ActiveSessionLocator;

// Posts for root on the session bus of the user at the screen. Device-management scripts run as root, and a
// session bus admits only its owner, so a child process takes that user's identity before it connects.
// The child connects with sd-bus, never through this process's Qt connections.
class SessionUserPoster {
public:
    explicit SessionUserPoster(std::shared_ptr<const ActiveSessionLocator> locator,
                               std::filesystem::path runtimeDirectoryBase = "/run/user",
                               std::chrono::milliseconds timeout = std::chrono::seconds(30));

    std::optional<PostError> post(const Notification& notification) const;

    // True for root when it has no session bus of its own.
    static bool isNeeded(uid_t effectiveUser, const QProcessEnvironment& environment);

private:
    core::SessionUserPoster m_poster;
};

} // namespace vestril::notifier
