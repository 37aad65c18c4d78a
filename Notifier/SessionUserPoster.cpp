/*
 * Adapts the core poster to Qt types: the notification is converted on the way in and an error on
 * the way out, while m_poster does the posting.
 */
#include "Notifier/SessionUserPoster.h"

#include <utility>

namespace vestril::notifier {

SessionUserPoster::SessionUserPoster(std::shared_ptr<const ActiveSessionLocator> locator,
                                     std::filesystem::path runtimeDirectoryBase,
                                     std::chrono::milliseconds timeout)
    : m_poster(std::move(locator), std::move(runtimeDirectoryBase), timeout) {}

std::optional<PostError> SessionUserPoster::post(const Notification& notification) const {
    const auto failure = m_poster.post(notification.toCore());
    if (failure) {
        return PostError::from(*failure);
    }
    return std::nullopt;
}

bool SessionUserPoster::isNeeded(uid_t effectiveUser, const QProcessEnvironment& environment) {
    // A variable that is not set reads as an empty string here, so the core check cannot tell
    // unset from empty.
    return core::SessionUserPoster::isNeeded(effectiveUser, [&environment](const std::string& name) {
        return environment.value(QString::fromStdString(name)).toStdString();
    });
}

} // namespace vestril::notifier
