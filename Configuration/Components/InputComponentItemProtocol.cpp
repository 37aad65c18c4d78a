/*
 * Collects placeholder names from rawValue(), the unfilled text, since a filled text no longer
 * shows which variables it came from. An absent text gives an empty set.
 */
#include "Configuration/Components/InputComponentItemProtocol.h"

#include "Configuration/Variables/Placeholders.h"

namespace vestril::config {

namespace {

std::set<std::string> placeholderNamesOf(const std::optional<std::string>& text) {
    return text ? placeholderNames(*text) : std::set<std::string>();
}

} // namespace

std::set<std::string> InputComponentItemProtocol::dependentVariables() const {
    return placeholderNamesOf(label->rawValue());
}

std::set<std::string> ValidationItemProtocol::dependentVariables() const {
    return placeholderNamesOf(warningText->rawValue());
}

} // namespace vestril::config
