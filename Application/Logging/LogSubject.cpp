/*
 * Maps each subject to an emoji held in a string literal, so the returned view stays valid for the
 * whole run.
 */
#include "Application/Logging/LogSubject.h"

namespace vestril::app {

std::string_view emoji(LogSubject subject) {
    // "🎛" and "🖲" carry no variation selector.
    switch (subject) {
    case LogSubject::configuration:
        return "\U0001F39B";
    case LogSubject::variables:
        return "\U0001F4D9";
    case LogSubject::credentials:
        return "\U0001F511";
    case LogSubject::apiRequests:
        return "\U0001F4E1";
    case LogSubject::monitoring:
        return "\U0001F50D";
    case LogSubject::actions:
        return "\U0001F5B2";
    case LogSubject::helper:
        return "\U0001F513";
    }
    // Reached only by a value outside the enumerators, which gives an empty view.
    return {};
}

} // namespace vestril::app
