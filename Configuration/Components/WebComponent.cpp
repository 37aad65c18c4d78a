/*
 * Turns the scroll flags into one CSS rule for the page body. Disabled scrolling takes precedence,
 * so the scroll bar flags count only without it.
 */
#include "Configuration/Components/WebComponent.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(WebComponent);

std::optional<std::string> WebComponent::injectedStyle() const {
    std::string rules;
    if (isScrollDisabled->wrappedValue()) {
        rules = "overflow: hidden; ";
    } else {
        // With both bars hidden the result is "body {overflow-x: hidden; overflow-y: hidden; }".
        if (isHorizontalScrollBarHidden->wrappedValue()) {
            rules += "overflow-x: hidden; ";
        }
        if (isVerticalScrollBarHidden->wrappedValue()) {
            rules += "overflow-y: hidden; ";
        }
    }
    if (rules.empty()) {
        return std::nullopt;
    }
    return "body {" + rules + "}";
}

} // namespace vestril::config
