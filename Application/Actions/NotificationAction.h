#pragma once

#include "Application/Actions/Action.h"
#include "Configuration/Actions/DisplayNotificationAction.h"

#include <memory>
#include <string>
#include <string_view>

namespace vestril::app {

class CustomTriggerHandler;
class UserNotificationCenter;

// The one category every notification of the application belongs to.
inline constexpr std::string_view generalNotificationCategory = "vestril-general-notification";

// Turns a click on a notification's button into the custom trigger the button names.
class TriggerNotificationActionsManager {
public:
    using HandlerSource = std::function<std::shared_ptr<CustomTriggerHandler>()>;

    // Becomes the center's response handler.
    TriggerNotificationActionsManager(UserNotificationCenter& center, HandlerSource trigger);

    // The process's manager for that center, made the first time a notification action is built.
    static void ensureShared(UserNotificationCenter& center, HandlerSource trigger);

    void didReceiveResponse(const std::string& actionIdentifier) const;

private:
    HandlerSource m_trigger;
};

namespace Actions {

// Shows one desktop notification whose buttons fire custom triggers; the application's previous
// notification goes.
class DisplayNotification : public Action<config::DisplayNotificationAction> {
public:
    DisplayNotification(config::DisplayNotificationAction item,
                        std::shared_ptr<const ActionEnvironment> environment);
    void execute() override;
};

} // namespace Actions
} // namespace vestril::app
