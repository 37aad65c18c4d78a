#include "Configuration/Keys/KeysCodableItemBase.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"

#include <algorithm>
#include <new>

namespace vestril::config {

KeyMap KeysCodableItemBase::codableKeys() const {
    KeyMap keys;
    for (const auto& key : m_keys) {
        keys.insert(key);
    }
    return keys;
}

void KeysCodableItemBase::validateKeys(const KeyMap& keys) const {
    for (const auto& key : keys) {
        key->validate(keys);
    }
}

std::string KeysCodableItemBase::itemCodingPath() const {
    if (m_keys.empty()) {
        return {};
    }
    const std::string& path = m_keys.front()->decodingPath();
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('.', start), path.size());
        if (end > start) {
            pieces.push_back(std::string_view(path).substr(start, end - start));
        }
        start = end + 1;
    }
    if (pieces.empty()) {
        return {};
    }
    pieces.pop_back();
    std::string parent;
    for (const auto piece : pieces) {
        if (!parent.empty()) {
            parent += '.';
        }
        parent += piece;
    }
    return parent;
}

std::set<std::string> KeysCodableItemBase::expressionVariables() const {
    std::set<std::string> variables;
    for (const auto& key : codableKeys()) {
        variables.merge(key->expressionVariables());
    }
    return variables;
}

void KeysCodableItemBase::forEachPopulatableValue(const PopulatableVisitor& visitor) const {
    for (const auto& key : m_keys) {
        key->forEachPopulatableValue(visitor);
    }
}

std::set<std::string> KeysCodableItemBase::allPlaceholderNames() const {
    std::set<std::string> names;
    forEachPopulatableValue([&](const CodableKey&, const std::set<std::string>& variables) {
        names.insert(variables.begin(), variables.end());
    });
    return names;
}

void KeysCodableItemBase::decodeKeys(const KeyedDecodingContainer& container) {
    for (const auto& key : m_keys) {
        key->decode(container);
    }
    try {
        validateKeys(codableKeys());
        registerDeclaredVariables();
        validateAfterDecoding();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        throw ConfigurationError::decodingError(container.codingPathText(), failure.what());
    }
}

PlistValue KeysCodableItemBase::encodeKeys(const Encoder& encoder) const {
    KeyedEncodingContainer container(encoder.codingPath());
    for (const auto& key : codableKeys()) {
        key->encodeIfNeeded(container);
    }
    return container.value();
}

bool operator==(const KeysCodableItemBase& lhs, const KeysCodableItemBase& rhs) {
    return std::equal(lhs.m_keys.begin(), lhs.m_keys.end(), rhs.m_keys.begin(), rhs.m_keys.end(),
                      [](const auto& left, const auto& right) { return left->isEqual(*right); });
}

KeyRequirement KeysCodableItemBase::requiredIfSpecified(std::vector<ConfigCodingKey> keys) {
    return {RequirementType::requiredIfSpecified, std::move(keys)};
}

KeyRequirement KeysCodableItemBase::requiredIfNotSpecified(std::vector<ConfigCodingKey> keys) {
    return {RequirementType::requiredIfNotSpecified, std::move(keys)};
}

KeyRequirement KeysCodableItemBase::exclude(std::vector<ConfigCodingKey> keys) {
    return {RequirementType::exclude, std::move(keys)};
}

KeyRequirement KeysCodableItemBase::requiredExcluding(std::vector<ConfigCodingKey> keys) {
    return {RequirementType::requiredExcluding, std::move(keys)};
}

} // namespace vestril::config
