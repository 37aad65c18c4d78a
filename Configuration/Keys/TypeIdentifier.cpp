/*
 * Builds the error for an unusable kind and the dictionary of an encoded item, in which the kind's
 * text stands beside its own keys.
 */
#include "Configuration/Keys/TypeIdentifier.h"

namespace vestril::config {

ConfigurationError typeIdentifierError(const std::string& path, const std::string& typeText) {
    return ConfigurationError::decodingError(path, "Missing required key '" +
                                                       ConfigCodingKey::typeKey().stringValue() +
                                                       "' or wrong value. Expected type: " + typeText + ".");
}

PlistValue withKindText(const std::string& key, std::string_view kindText, const PlistValue& kindKeys) {
    PlistDictionary dictionary;
    dictionary.insertOrAssign(key, PlistValue(std::string(kindText)));
    if (const PlistDictionary* keys = kindKeys.asDictionary()) {
        for (const auto& [name, value] : *keys) {
            // A key in kindKeys with the same name as `key` replaces the kind text; a kindKeys
            // that is no dictionary adds nothing.
            dictionary.insertOrAssign(name, value);
        }
    }
    return dictionary;
}

} // namespace vestril::config
