/*
 * Builds sample property-list values in the nested layout that the machine-attributes decoder
 * reads, so tests can encode, decode or damage them without spelling out the dictionaries.
 */
#pragma once

#include "Foundation/PlistValue.h"

#include <string>
#include <utility>
#include <vector>

namespace vestril::app::test {

// One entry of a machine-attributes file, every key present.
inline PlistValue machineAttributesEntry(const std::string& marketingName,
                                         const std::string& architecture = "x86_64") {
    PlistDictionary localizable;
    localizable.insertOrAssign("description", marketingName);
    // Model and processor are fixed, so an arm64 sample still says Intel Core i7; tests compare
    // against these exact texts.
    localizable.insertOrAssign("model", "MacBook Pro");
    localizable.insertOrAssign("processor", "Intel Core i7");
    PlistDictionary model;
    model.insertOrAssign("_LOCALIZABLE_", localizable);
    model.insertOrAssign("architecture", architecture);
    return model;
}

// A machine-attributes file: model identifier to entry.
inline PlistValue machineAttributesWith(const std::vector<std::pair<std::string, PlistValue>>& entries) {
    PlistDictionary dictionary;
    for (const auto& [identifier, value] : entries)
        dictionary.insertOrAssign(identifier, value);
    return dictionary;
}

} // namespace vestril::app::test
