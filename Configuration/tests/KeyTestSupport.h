#pragma once

#include "Configuration/Coding/Coding.h"
#include "Configuration/Decoding/VariablesRecords.h"
#include "Foundation/PlistWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

inline void PrintTo(const VariablesRecords::Record& record, std::ostream* out) {
    *out << "{" << testing::PrintToString(record.variables) << " at '" << record.codingPath << "'}";
}

} // namespace vestril::config

namespace vestril::config::test {

inline PlistValue dictionaryOf(std::initializer_list<std::pair<std::string, PlistValue>> entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.insertOrAssign(key, value);
    }
    return PlistValue(dictionary);
}

// A tree as XML, so that a failed comparison shows it.
inline std::string xmlOf(const PlistValue& value) {
    return PlistWriter::toXml(value);
}

inline PlistValue arrayOf(std::initializer_list<PlistValue> elements) {
    return PlistValue(std::vector<PlistValue>(elements));
}

// Slides[0].Containers[0].Components[1] and the like, from its keys.
inline CodingPath pathOf(std::initializer_list<ConfigCodingKey> keys) {
    return CodingPath(keys);
}

inline const CodingPath& componentPath() {
    static const CodingPath path{"Slides",     ConfigCodingKey::index(0),
                                 "Containers", ConfigCodingKey::index(0),
                                 "Components", ConfigCodingKey::index(1)};
    return path;
}

// The message of the configuration error the operation throws; a failure when it throws none or
// another kind.
inline std::string configurationErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const ConfigurationError& error) {
        return error.description();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "not a configuration error: " << other.what();
        return other.what();
    }
    ADD_FAILURE() << "no failure";
    return {};
}

} // namespace vestril::config::test
