/*
 * Translates a termination event into a session request, sends it through the session control and
 * turns a reported failure into an exception. The reverse lookup, from text to event, serves
 * callers that hold only a raw value.
 */
#include "Application/SystemEvents/TerminationEventSender.h"

#include "Application/Core/VestrilError.h"
#include "Platform/Session/LogindSessionControl.h"

namespace vestril::app {

namespace {

platform::SessionRequest requestOf(TerminationEvent event) {
    switch (event) {
    case TerminationEvent::sleep:
        return platform::SessionRequest::suspend;
    case TerminationEvent::shutdown:
        return platform::SessionRequest::powerOff;
    case TerminationEvent::logout:
        return platform::SessionRequest::terminateSession;
    case TerminationEvent::restart:
        return platform::SessionRequest::reboot;
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast; without it
    // the function would end with no return value, which is undefined behaviour.
    return platform::SessionRequest::suspend;
}

} // namespace

TerminationEventSender::TerminationEventSender(std::shared_ptr<platform::SessionControl> control)
    : m_control(control ? std::move(control) : std::make_shared<platform::LogindSessionControl>()) {}

void TerminationEventSender::send(TerminationEvent event) const {
    const auto failure = m_control->request(requestOf(event));
    if (!failure) {
        return;
    }
    if (failure->stage == platform::SessionControlFailure::Stage::addressing) {
        throw VestrilError::terminationEventUnbuilt(event, failure->message);
    }
    throw VestrilError::terminationEventUnbuilt(event, "Apple event unsuccesfully sent");
}

std::optional<TerminationEvent> TerminationEventSender::event(std::string_view rawValue) {
    // The match is exact, so "restart" gives the fourth candidate and "Restart" gives none. A new
    // event must be added to this list as well as to the switch above.
    for (const auto candidate : {TerminationEvent::sleep, TerminationEvent::shutdown,
                                 TerminationEvent::logout, TerminationEvent::restart}) {
        if (eventName(candidate) == rawValue) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace vestril::app
