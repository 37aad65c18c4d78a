#include "Configuration/Coding/Decoder.h"

#include "Configuration/Coding/ConfigurationUrl.h"
#include "Configuration/Coding/StandardCoding.h"

#include <utility>

namespace vestril::config {

std::string describeWithExpectedType(std::string_view failureDescription, std::string_view typeText) {
    return std::string(failureDescription) + "\nExpected type: " + std::string(typeText) + ".";
}

Decoder::Decoder(PlistValue value, CodingPath codingPath)
    : m_value(std::move(value)), m_codingPath(std::move(codingPath)) {}

KeyedDecodingContainer Decoder::keyedContainer() const {
    if (!m_value.asDictionary()) {
        throw DecodingFailure::typeMismatch("dictionary", m_value, m_codingPath);
    }
    return KeyedDecodingContainer(m_value, m_codingPath);
}

UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    if (!m_value.asArray()) {
        throw DecodingFailure::typeMismatch("array", m_value, m_codingPath);
    }
    return UnkeyedDecodingContainer(m_value, m_codingPath);
}

SingleValueDecodingContainer Decoder::singleValueContainer() const {
    return SingleValueDecodingContainer(m_value, m_codingPath);
}

const std::shared_ptr<const std::string>& KeyedDecodingContainer::sharedCodingPathText() const {
    if (!m_codingPathText) {
        m_codingPathText = std::make_shared<const std::string>(codingPathDescription(m_codingPath));
    }
    return m_codingPathText;
}

KeyedDecodingContainer::KeyedDecodingContainer(PlistValue dictionary, CodingPath codingPath)
    : m_dictionary(std::move(dictionary)), m_codingPath(std::move(codingPath)) {
    if (!m_dictionary.asDictionary()) {
        throw DecodingFailure::typeMismatch("dictionary", m_dictionary, m_codingPath);
    }
}

bool KeyedDecodingContainer::contains(const ConfigCodingKey& key) const {
    return dictionary().contains(key.stringValue());
}

std::vector<ConfigCodingKey> KeyedDecodingContainer::allKeys() const {
    std::vector<ConfigCodingKey> keys;
    keys.reserve(dictionary().size());
    for (const auto& entry : dictionary().entries()) {
        keys.emplace_back(entry.first);
    }
    return keys;
}

Decoder KeyedDecodingContainer::nestedDecoder(const ConfigCodingKey& key) const {
    const PlistValue* value = dictionary().find(key.stringValue());
    if (!value) {
        throw DecodingFailure::keyNotFound(key, m_codingPath);
    }
    return Decoder(*value, appendingKey(m_codingPath, key));
}

KeyedDecodingContainer KeyedDecodingContainer::nestedKeyedContainer(const ConfigCodingKey& key) const {
    return nestedDecoder(key).keyedContainer();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(const ConfigCodingKey& key) const {
    return nestedDecoder(key).unkeyedContainer();
}

namespace {

// The text of an address key, with the failures worded for addresses. The path is made only on
// failure.
template <class Path, class Operation>
auto withAddressMessage(Path&& path, Operation&& operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (const ConfigurationError&) {
        throw;
    } catch (const DecodingFailure& failure) {
        throw ConfigurationError::decodingError(
            path(), describeWithExpectedType(failure.fullDescription(), "string"));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        throw ConfigurationError::decodingError(path(), describeWithExpectedType(failure.what(), "string"));
    }
}

} // namespace

Url KeyedDecodingContainer::decodeURL(const ConfigCodingKey& key) const {
    const auto path = [&] { return codingPathDescription(key, codingPathText()); };
    const std::string text = withAddressMessage(path, [&] { return decode<std::string>(key); });
    return urlFromConfigurationText(text);
}

std::optional<Url> KeyedDecodingContainer::decodeURLIfPresent(const ConfigCodingKey& key) const {
    const auto path = [&] { return codingPathDescription(key, codingPathText()); };
    const auto text = withAddressMessage(path, [&] { return decodeIfPresent<std::string>(key); });
    if (!text) {
        return std::nullopt;
    }
    return urlFromConfigurationText(*text);
}

UnkeyedDecodingContainer::UnkeyedDecodingContainer(PlistValue array, CodingPath codingPath)
    : m_array(std::move(array)), m_codingPath(std::move(codingPath)) {
    if (!m_array.asArray()) {
        throw DecodingFailure::typeMismatch("array", m_array, m_codingPath);
    }
}

Decoder UnkeyedDecodingContainer::currentDecoder() const {
    if (isAtEnd()) {
        throw DecodingFailure::valueNotFound(
            "value", appendingKey(m_codingPath, ConfigCodingKey::index(m_currentIndex)),
            "Unkeyed container is at end.");
    }
    return Decoder(elements()[m_currentIndex],
                   appendingKey(m_codingPath, ConfigCodingKey::index(m_currentIndex)));
}

Decoder UnkeyedDecodingContainer::nextDecoder() {
    Decoder decoder = currentDecoder();
    ++m_currentIndex;
    return decoder;
}

SingleValueDecodingContainer::SingleValueDecodingContainer(PlistValue value, CodingPath codingPath)
    : m_value(std::move(value)), m_codingPath(std::move(codingPath)) {}

} // namespace vestril::config
