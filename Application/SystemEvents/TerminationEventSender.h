#pragma once

#include "Application/Core/TerminationEvent.h"

#include <memory>
#include <optional>
#include <string_view>

namespace vestril::platform {
class SessionControl;
}

namespace vestril::app {

// Sends the system event of the sleep, shutdown, logout and restart actions: logind suspends,
// powers off, reboots, or ends the user's session without asking.
class TerminationEventSender {
public:
    // The system's own session control (logind on the system bus) unless one is given.
    explicit TerminationEventSender(std::shared_ptr<platform::SessionControl> control = {});

    // Throws VestrilError terminationEventUnbuilt: with the system's text when the request could not
    // be addressed, "Apple event unsuccesfully sent" when the system did not take it.
    void send(TerminationEvent event) const;

    // The event of a raw value ("sleep", "shutdown", "logout", "restart"); none for any other text.
    static std::optional<TerminationEvent> event(std::string_view rawValue);

private:
    std::shared_ptr<platform::SessionControl> m_control;
};

} // namespace vestril::app
