/*
 * Gives four session-ending actions one shared class template. The configuration item type tells
 * the instances apart, while the TerminationEvent handed to the constructor records which event is
 * meant. The two are passed independently, so whoever creates an action must pair them correctly.
 */
#pragma once

#include "Application/Actions/Action.h"
#include "Application/Core/TerminationEvent.h"
#include "Configuration/Actions/ConditionOnlyActions.h"

namespace vestril::app::Actions {

// Asks the system to suspend, power off, log the user out or reboot; reports as soon as the
// system took the request.
template <class Item> class TerminationAction : public Action<Item> {
public:
    TerminationAction(Item item, std::shared_ptr<const ActionEnvironment> environment, TerminationEvent event)
        : Action<Item>(std::move(item), std::move(environment)), m_terminationEventType(event) {}

    TerminationEvent terminationEventType() const { return m_terminationEventType; }

    void execute() override;

private:
    TerminationEvent m_terminationEventType;
};

// These declarations keep including files from instantiating the four classes. execute() has no
// body in this header, so a further item type needs an explicit instantiation where that body is
// visible.
extern template class TerminationAction<config::RestartComputerAction>;
extern template class TerminationAction<config::ShutdownComputerAction>;
extern template class TerminationAction<config::AsleepComputerAction>;
extern template class TerminationAction<config::LogoutUserAction>;

using RestartComputer = TerminationAction<config::RestartComputerAction>;
using ShutdownComputer = TerminationAction<config::ShutdownComputerAction>;
using AsleepComputer = TerminationAction<config::AsleepComputerAction>;
using LogoutComputer = TerminationAction<config::LogoutUserAction>;

} // namespace vestril::app::Actions
