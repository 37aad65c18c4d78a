/*
 * Sends the system event a termination action stands for and reports whether sending it succeeded;
 * a missing sender is thrown as an error so that it shares the failure path of a failed send.
 */
#include "Application/Actions/TerminationActions.h"

#include "Application/Logging/Log.h"

#include <exception>
#include <stdexcept>

namespace vestril::app::Actions {

template <class Item> void TerminationAction<Item>::execute() {
    if (this->refuseUnlessExecutable()) {
        return;
    }
    try {
        if (!this->environment().sendTerminationEvent) {
            throw std::runtime_error("No system events can be sent");
        }
        this->environment().sendTerminationEvent(m_terminationEventType);
    } catch (const std::exception& error) {
        log().warning(error.what());
        this->report(false);
        return;
    }
    this->report(true);
}

// The template's body is visible only here, so each item type needs its instantiation or linking
// fails.
template class TerminationAction<config::RestartComputerAction>;
template class TerminationAction<config::ShutdownComputerAction>;
template class TerminationAction<config::AsleepComputerAction>;
template class TerminationAction<config::LogoutUserAction>;

} // namespace vestril::app::Actions
