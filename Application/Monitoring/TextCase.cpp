/*
 * Leaves case conversion to the ICU wrapper and ignores case by lower-casing both sides, so
 * "Setup" equals "SETUP".
 */
#include "Application/Monitoring/TextCase.h"

#include "Foundation/IcuLibrary.h"

namespace vestril::app {

std::string upperCased(std::string_view text) {
    return icu_library::upperCased(text);
}

std::string lowerCased(std::string_view text) {
    return icu_library::lowerCased(text);
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    // An empty part would otherwise be found at position 0 of any text.
    if (part.empty())
        return false;
    return lowerCased(text).find(lowerCased(part)) != std::string::npos;
}

bool equalsIgnoringCase(std::string_view lhs, std::string_view rhs) {
    return lowerCased(lhs) == lowerCased(rhs);
}

} // namespace vestril::app
