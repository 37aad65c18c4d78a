/*
 * Maps a termination event to its fixed lower-case word; a value outside the four enumerators
 * leaves the switch and gives an empty view.
 */
#include "Application/Core/TerminationEvent.h"

namespace vestril::app {

std::string_view eventName(TerminationEvent event) {
    switch (event) {
    case TerminationEvent::sleep:
        return "sleep";
    case TerminationEvent::shutdown:
        return "shutdown";
    case TerminationEvent::logout:
        return "logout";
    case TerminationEvent::restart:
        return "restart";
    }
    return {};
}

} // namespace vestril::app
