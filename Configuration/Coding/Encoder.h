#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/PlistType.h"
#include "Foundation/PlistValue.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

// A value that has no property-list form, such as an absent value where one is needed.
class EncodingFailure : public std::runtime_error {
public:
    EncodingFailure(const CodingPath& codingPath, const std::string& reason);
};

// The place in the tree being written.
class Encoder {
public:
    explicit Encoder(CodingPath codingPath = {}) : m_codingPath(std::move(codingPath)) {}

    const CodingPath& codingPath() const { return m_codingPath; }
    std::string codingPathText() const { return codingPathDescription(m_codingPath); }

private:
    CodingPath m_codingPath;
};

// The property-list value of a value, written at the path.
template <class T> PlistValue encodeValue(const T& value, const CodingPath& codingPath = {}) {
    return Coding<T>::encode(value, Encoder(codingPath));
}

// Builds a dictionary key by key, in the order written; a key written again keeps its place and
// takes the new value.
class KeyedEncodingContainer {
public:
    explicit KeyedEncodingContainer(CodingPath codingPath = {}) : m_codingPath(std::move(codingPath)) {}

    const CodingPath& codingPath() const { return m_codingPath; }
    std::string codingPathText() const { return codingPathDescription(m_codingPath); }

    // An absent optional writes nothing.
    template <class T> void encode(const T& value, const ConfigCodingKey& key) {
        if constexpr (isOptional<T>) {
            if (value) {
                encode(*value, key);
            }
        } else {
            encodePlistValue(encodeValue(value, appendingKey(m_codingPath, key)), key);
        }
    }

    void encodePlistValue(PlistValue value, const ConfigCodingKey& key);

    bool contains(const ConfigCodingKey& key) const { return m_dictionary.contains(key.stringValue()); }
    PlistValue value() const { return PlistValue(m_dictionary); }

private:
    CodingPath m_codingPath;
    PlistDictionary m_dictionary;
};

// Builds an array element by element.
class UnkeyedEncodingContainer {
public:
    explicit UnkeyedEncodingContainer(CodingPath codingPath = {}) : m_codingPath(std::move(codingPath)) {}

    const CodingPath& codingPath() const { return m_codingPath; }
    std::size_t count() const { return m_elements.size(); }

    template <class T> void encode(const T& value) {
        m_elements.push_back(
            encodeValue(value, appendingKey(m_codingPath, ConfigCodingKey::index(m_elements.size()))));
    }

    void encodePlistValue(PlistValue value) { m_elements.push_back(std::move(value)); }

    PlistValue value() const { return PlistValue(m_elements); }

private:
    CodingPath m_codingPath;
    std::vector<PlistValue> m_elements;
};

// Holds one value written as a whole.
class SingleValueEncodingContainer {
public:
    explicit SingleValueEncodingContainer(CodingPath codingPath = {}) : m_codingPath(std::move(codingPath)) {}

    const CodingPath& codingPath() const { return m_codingPath; }

    template <class T> void encode(const T& value) { m_value = encodeValue(value, m_codingPath); }

    // The value written; an EncodingFailure when nothing was.
    PlistValue value() const;

private:
    CodingPath m_codingPath;
    std::optional<PlistValue> m_value;
};

} // namespace vestril::config
