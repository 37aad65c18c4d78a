/*
 * Shows a desktop notification and turns clicks on its buttons into custom triggers. Each button's
 * identifier is its trigger's text, so the response handler can pass the identifier it receives
 * straight to the trigger handler. One manager serves the whole process and is set up when the
 * first action with a notification center is built, before that action can show anything.
 */
#include "Application/Actions/NotificationAction.h"

#include "Application/Actions/CustomTriggerHandler.h"
#include "Application/Actions/UserNotificationCenter.h"
#include "Application/Logging/Logger.h"

#include <QUuid>
#include <mutex>

namespace vestril::app {

TriggerNotificationActionsManager::TriggerNotificationActionsManager(UserNotificationCenter& center,
                                                                     HandlerSource trigger)
    : m_trigger(std::move(trigger)) {
    // The handler keeps a bare pointer to this manager, which therefore has to outlive the
    // center's use of it.
    center.setResponseHandler(
        [this](const std::string& actionIdentifier) { didReceiveResponse(actionIdentifier); });
}

void TriggerNotificationActionsManager::ensureShared(UserNotificationCenter& center, HandlerSource trigger) {
    static std::mutex mutex;
    static std::unique_ptr<TriggerNotificationActionsManager> shared;
    std::lock_guard lock(mutex);
    // The first center and trigger source win; later calls change nothing, even with other
    // arguments.
    if (!shared) {
        // Never released: responses may come at any time.
        shared = std::make_unique<TriggerNotificationActionsManager>(center, std::move(trigger));
    }
}

void TriggerNotificationActionsManager::didReceiveResponse(const std::string& actionIdentifier) const {
    if (actionIdentifier == defaultNotificationActionIdentifier) {
        Logger::warning(
            LogSubject::actions,
            "Received notification default notification response. A trigger name should have been set.");
        return;
    }
    // The source is asked anew for each response, so the handler current at the click is used;
    // without one the click is dropped.
    if (const auto handler = m_trigger ? m_trigger() : nullptr) {
        handler->dispatchSetsFor(actionIdentifier);
    }
}

namespace Actions {

DisplayNotification::DisplayNotification(config::DisplayNotificationAction item,
                                         std::shared_ptr<const ActionEnvironment> environment)
    : Action(std::move(item), std::move(environment)) {
    // this-> is needed here: the parameter of the same name hides the accessor and has already
    // been moved from.
    if (this->environment().notifications) {
        TriggerNotificationActionsManager::ensureShared(*this->environment().notifications,
                                                        this->environment().customTriggers);
    }
}

void DisplayNotification::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    const auto& center = environment().notifications;
    if (!center) {
        Logger::warning(LogSubject::actions,
                        "Unable to display notification. No notification service is available.");
        report(false);
        return;
    }
    center->removeAllDeliveredNotifications();
    center->removeAllPendingNotificationRequests();
    // The answer is only logged. The request below is posted without waiting for it, and its
    // completion alone decides what the action reports.
    center->requestAuthorization([](bool granted, const std::optional<std::string>& error) {
        if (granted) {
            return;
        }
        Logger::warning(LogSubject::actions, "User notification not authorised. " +
                                                 (error ? *error : std::string("Unknown error.")));
    });

    NotificationCategory category{std::string(generalNotificationCategory), {}};
    for (const auto& button : read(item().actions)) {
        category.actions.push_back(NotificationButton{button.trigger->wrappedValue(fillers()),
                                                      button.title->wrappedValue(fillers())});
    }
    // The request carries only the category's identifier, so the category with its buttons is
    // registered before the request is added.
    center->setNotificationCategories({std::move(category)});

    NotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    request.title = read(item().title);
    request.body = read(item().body).value_or(std::string());
    request.categoryIdentifier = std::string(generalNotificationCategory);
    request.soundName = read(item().soundName);
    // The completion may run after execute() has returned; self keeps the action alive until then.
    center->addNotificationRequest(
        std::move(request), [this, self = shared_from_this()](const std::optional<std::string>& error) {
            if (error) {
                Logger::warning(LogSubject::actions, "Unable to display notification. " + *error);
            }
            report(!error.has_value());
        });
}

} // namespace Actions
} // namespace vestril::app
