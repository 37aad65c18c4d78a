#pragma once

#include "Notifier/Core/Notification.h"
#include "Notifier/Core/PostService.h"
#include "Platform/Session/ActiveSessionLocator.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vestril::notifier::core {

using platform::ActiveSessionLocator;

// Posts for root on the session bus of the user at the screen. Device-management scripts run as root, and a
// session bus admits only its owner, so a child process takes that user's identity before it connects.
class SessionUserPoster {
public:
    // The value of an environment variable, empty when it is not set.
    using Environment = std::function<std::string(const std::string&)>;

    explicit SessionUserPoster(std::shared_ptr<const ActiveSessionLocator> locator,
                               std::filesystem::path runtimeDirectoryBase = "/run/user",
                               std::chrono::milliseconds timeout = std::chrono::seconds(30));

    std::optional<PostError> post(const Notification& notification) const;

    // True for root when it has no session bus of its own.
    static bool isNeeded(uid_t effectiveUser, const Environment& environment);

private:
    // Runs in the child: the failure text, empty once the bus has the signal.
    std::string postAsSessionUser(const Notification& notification) const;

    std::shared_ptr<const ActiveSessionLocator> m_locator;
    std::filesystem::path m_runtimeDirectoryBase;
    std::chrono::milliseconds m_timeout;
};

} // namespace vestril::notifier::core
