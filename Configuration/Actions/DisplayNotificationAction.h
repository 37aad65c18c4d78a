#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// One button of a user notification: a click fires the custom trigger named by "Trigger".
struct NotificationAction : KeysCodableItem<NotificationAction> {
    static std::string simpleTypeName() { return "NotificationAction"; }

    Key<std::string> title{this, "Title", "", required};
    Key<std::string> trigger{this, "Trigger", "", required};
};

// Posts a user notification with a title, a body, a sound and action buttons.
struct DisplayNotificationAction : ActionKind<DisplayNotificationAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(DisplayNotificationAction);

    using NotificationAction = vestril::config::NotificationAction;

    static std::string simpleTypeName() { return "DisplayNotification"; }

    Key<std::string> title{this, "Title", "", required};
    // Absent: an empty body.
    Key<std::optional<std::string>> body{this, "Body", std::nullopt, optional};
    // Absent: the system's default notification sound.
    Key<std::optional<std::string>> soundName{this, "SoundName", std::nullopt, optional};
    Key<std::vector<NotificationAction>> actions{this, "Actions", {}, optional};
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::vector<NotificationAction>>;

} // namespace vestril::config
