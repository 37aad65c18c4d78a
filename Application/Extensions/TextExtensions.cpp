/*
 * Cuts a text at its last dot; a text whose only dot comes first, such as ".a", also gives "".
 */
#include "Application/Extensions/TextExtensions.h"

namespace vestril::app {

std::string removingLastDotComponent(std::string_view text) {
    const auto lastDot = text.rfind('.');
    if (lastDot == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(0, lastDot));
}

} // namespace vestril::app
