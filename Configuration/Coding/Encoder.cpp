/*
 * Stores finished values under their keys, words the encoding failure and hands back a singly
 * written value.
 */
#include "Configuration/Coding/Encoder.h"

namespace vestril::config {

void KeyedEncodingContainer::encodePlistValue(PlistValue value, const ConfigCodingKey& key) {
    m_dictionary.insertOrAssign(key.stringValue(), std::move(value));
}

EncodingFailure::EncodingFailure(const CodingPath& codingPath, const std::string& reason)
    : std::runtime_error("Cannot encode the value at '" + codingPathDescription(codingPath) + "': " + reason +
                         ".") {}

PlistValue SingleValueEncodingContainer::value() const {
    // Still empty if `encode` was not called or threw before its assignment, so reading it would
    // be undefined.
    if (!m_value) {
        throw EncodingFailure(m_codingPath, "no value was written");
    }
    return *m_value;
}

} // namespace vestril::config
