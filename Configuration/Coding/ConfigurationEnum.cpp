/*
 * Builds the type text of an enumeration from its raw texts in the given order; an empty list
 * leaves the prefix alone.
 */
#include "Configuration/Coding/ConfigurationEnum.h"

namespace vestril::config {

std::string enumTypeDescription(const std::vector<std::string_view>& rawTexts) {
    std::string text = "string | Possible values: ";
    for (std::size_t i = 0; i < rawTexts.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += "'" + std::string(rawTexts[i]) + "'";
    }
    return text;
}

} // namespace vestril::config
