/*
 * Joins simple names into the type texts of dictionary-like items and of generic types.
 */
#include "Configuration/Coding/PlistType.h"

namespace vestril::config {

std::string keysCodableTypeDescription(std::string_view simpleName) {
    return std::string(simpleName) + " (dictionary)";
}

std::string genericSimpleName(std::string_view name, std::string_view argumentSimpleName) {
    return std::string(name) + "<" + std::string(argumentSimpleName) + ">";
}

} // namespace vestril::config
