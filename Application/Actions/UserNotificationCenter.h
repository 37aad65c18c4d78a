#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// One button of a notification: a click reports its identifier.
struct NotificationButton {
    std::string identifier;
    std::string title;
    bool operator==(const NotificationButton&) const = default;
};

// The buttons that the notifications of one category carry.
struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationButton> actions;
    bool operator==(const NotificationCategory&) const = default;
};

// A notification to show at once.
struct NotificationRequest {
    std::string identifier;
    std::string title;
    std::string body;
    std::string categoryIdentifier;
    // None: the default sound.
    std::optional<std::string> soundName;
    bool operator==(const NotificationRequest&) const = default;
};

// The identifier a response carries when the notification itself was clicked, not a button.
inline constexpr std::string_view defaultNotificationActionIdentifier = "default";

// The desktop's user notifications as the notification action uses them. Completions and responses
// may come on any thread.
class UserNotificationCenter {
public:
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<std::string> error)>;
    using AddCompletion = std::function<void(std::optional<std::string> error)>;
    // The identifier of the clicked button, or the default identifier.
    using ResponseHandler = std::function<void(const std::string& actionIdentifier)>;

    virtual ~UserNotificationCenter() = default;

    virtual void removeAllDeliveredNotifications() = 0;
    virtual void removeAllPendingNotificationRequests() = 0;
    virtual void requestAuthorization(AuthorizationCompletion completion) = 0;
    // Replaces every category registered before.
    virtual void setNotificationCategories(std::vector<NotificationCategory> categories) = 0;
    virtual void addNotificationRequest(NotificationRequest request, AddCompletion completion) = 0;
    virtual void setResponseHandler(ResponseHandler handler) = 0;
};

} // namespace vestril::app
