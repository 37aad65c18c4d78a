/*
 * Maps each kind of configured action item to the class that carries it out. A call to
 * dispatchable() fetches the environment from the source and visits the item's variant; the branch
 * for the held type then creates the action with a copy of the item and that environment. The
 * mapping is resolved at compile time, so a kind without a branch stops the build instead of
 * failing at run time.
 */
#include "Application/Actions/ActionFactory.h"

#include "Application/Actions/APIRequestAction.h"
#include "Application/Actions/AlertAction.h"
#include "Application/Actions/ExecutionActions.h"
#include "Application/Actions/NotificationAction.h"
#include "Application/Actions/SimpleActions.h"
#include "Application/Actions/TerminationActions.h"
#include "Application/Actions/WindowActions.h"
#include "Configuration/Actions/ActionItem.h"

#include <type_traits>

namespace vestril::app {

namespace {

// Depends on a template parameter so that the static_assert using it is judged only when its
// branch is instantiated. A plain false there could be rejected even with every kind handled.
template <class> constexpr bool unhandledKind = false;

std::shared_ptr<Dispatchable> build(const config::ActionItem::Kind& kind,
                                    const std::shared_ptr<const ActionEnvironment>& environment) {
    // The lambda names its return type because the branches create different classes, while
    // std::visit needs the same result type for every alternative.
    return std::visit(
        [&environment](const auto& item) -> std::shared_ptr<Dispatchable> {
            using Item = std::decay_t<decltype(item)>;
            // Item is the bare type: the visitor receives a const reference, which would never
            // compare equal to the configuration types without the decay.
            if constexpr (std::is_same_v<Item, config::LogAction>) {
                return std::make_shared<Actions::Log>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::SaveInputsAction>) {
                return std::make_shared<Actions::SaveInputs>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::SendRequestAction>) {
                return std::make_shared<Actions::APIRequest>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::DisplayAlertAction>) {
                return std::make_shared<Actions::DisplayAlert>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::ExecuteCommandAction>) {
                return std::make_shared<Actions::ExecuteCommand>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::ExecuteScriptAction>) {
                return std::make_shared<Actions::ExecuteScript>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::ExecuteJamfPolicyAction>) {
                return std::make_shared<Actions::ExecuteJamfPolicy>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::RestartComputerAction>) {
                // The four power and session actions also receive their event here. Class and
                // event are chosen separately in each branch, so they have to be kept in step by
                // hand.
                return std::make_shared<Actions::RestartComputer>(item, environment,
                                                                  TerminationEvent::restart);
            } else if constexpr (std::is_same_v<Item, config::ShutdownComputerAction>) {
                return std::make_shared<Actions::ShutdownComputer>(item, environment,
                                                                   TerminationEvent::shutdown);
            } else if constexpr (std::is_same_v<Item, config::AsleepComputerAction>) {
                return std::make_shared<Actions::AsleepComputer>(item, environment, TerminationEvent::sleep);
            } else if constexpr (std::is_same_v<Item, config::LogoutUserAction>) {
                return std::make_shared<Actions::LogoutComputer>(item, environment, TerminationEvent::logout);
            } else if constexpr (std::is_same_v<Item, config::PlaySoundAction>) {
                return std::make_shared<Actions::PlaySound>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::TerminateAppAction>) {
                return std::make_shared<Actions::TerminateApp>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::CopyToClipboardAction>) {
                // The pasteboard is fetched while the action is built, not when it executes, and
                // so on the thread that builds it. An environment without a pasteboard source
                // gives the action a null pointer.
                return std::make_shared<Actions::CopyToClipboard>(
                    item, environment, environment->pasteboard ? environment->pasteboard() : nullptr);
            } else if constexpr (std::is_same_v<Item, config::OpenWindowAction>) {
                return std::make_shared<Actions::OpenWindow>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::CloseOpenedWindowAction>) {
                return std::make_shared<Actions::CloseOpenedWindow>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::NavigateToSlideAction>) {
                return std::make_shared<Actions::NavigateToSlide>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::DisplayNotificationAction>) {
                return std::make_shared<Actions::DisplayNotification>(item, environment);
            } else if constexpr (std::is_same_v<Item, config::UpdateVariableAction>) {
                return std::make_shared<Actions::UpdateVariable>(item, environment);
            } else {
                static_assert(unhandledKind<Item>, "every kind of action builds its action");
            }
        },
        kind);
}

} // namespace

// Keeps the source rather than an environment, so constructing the factory does not yet ask for
// any services.
ActionFactory::ActionFactory(EnvironmentSource environment) : m_environment(std::move(environment)) {}

std::shared_ptr<Dispatchable> ActionFactory::dispatchable(const config::ActionItem& item) const {
    // The source is called for each action, so a later action gets whatever environment the source
    // returns then. It must not be an empty function: calling one throws std::bad_function_call.
    return build(item.kind(), m_environment());
}

} // namespace vestril::app
