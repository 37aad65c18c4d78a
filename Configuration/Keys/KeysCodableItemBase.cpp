#include "Configuration/Keys/KeysCodableItemBase.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace vestril::config {

KeyFieldBase::KeyFieldBase(KeysCodableItemBase* owner, std::unique_ptr<CodableKey> key)
    : m_key(std::move(key)) {
    owner->declareKey(this);
}

namespace {

std::unique_ptr<CodableKey> cloneOf(const CodableKey& key) {
    std::unique_ptr<CodableKey> copy = key.clone();
    // A kind of wrapper that forgot to override clone() would lose what its kind adds.
    if (typeid(*copy) != typeid(key)) {
        throw std::logic_error("the key wrapper of " + key.keyName() + " cannot be copied whole");
    }
    return copy;
}

} // namespace

KeyFieldBase::KeyFieldBase(const KeyFieldBase& other) : m_key(cloneOf(*other.m_key)) {}

KeyFieldBase& KeyFieldBase::operator=(const KeyFieldBase& other) {
    if (this != &other) {
        m_key = cloneOf(*other.m_key);
    }
    return *this;
}

void KeysCodableItemBase::declareKey(const KeyFieldBase* field) {
    if (m_keyOffsets.empty()) {
        // Most items declare up to this many keys: one allocation rather than a growth per key.
        constexpr std::size_t usualKeyCount = 24;
        m_keyOffsets.reserve(usualKeyCount);
    }
    m_keyOffsets.push_back(reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(this));
}

const KeyFieldBase& KeysCodableItemBase::fieldAt(std::ptrdiff_t offset) const {
    return *reinterpret_cast<const KeyFieldBase*>(reinterpret_cast<const char*>(this) + offset);
}

std::vector<const CodableKey*> KeysCodableItemBase::declaredKeys() const {
    std::vector<const CodableKey*> keys;
    keys.reserve(m_keyOffsets.size());
    for (const std::ptrdiff_t offset : m_keyOffsets) {
        keys.push_back(&fieldAt(offset).key());
    }
    return keys;
}

std::vector<CodableKey*> KeysCodableItemBase::declaredKeys() {
    std::vector<CodableKey*> keys;
    keys.reserve(m_keyOffsets.size());
    for (const std::ptrdiff_t offset : m_keyOffsets) {
        keys.push_back(&const_cast<KeyFieldBase&>(fieldAt(offset)).key());
    }
    return keys;
}

KeyMap KeysCodableItemBase::codableKeys() const {
    KeyMap keys;
    keys.reserve(m_keyOffsets.size());
    for (const std::ptrdiff_t offset : m_keyOffsets) {
        const KeyFieldBase& field = fieldAt(offset);
        keys.insert(std::shared_ptr<const CodableKey>(std::shared_ptr<const void>(), &field.key()));
    }
    return keys;
}

void KeysCodableItemBase::validateKeys(const KeyMap& keys) const {
    for (const auto& key : keys) {
        key->validate(keys);
    }
}

std::string KeysCodableItemBase::itemCodingPath() const {
    if (m_keyOffsets.empty()) {
        return {};
    }
    const std::string& path = fieldAt(m_keyOffsets.front()).key().decodingPath();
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
    for (const std::ptrdiff_t offset : m_keyOffsets) {
        fieldAt(offset).key().forEachPopulatableValue(visitor);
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
    for (const std::ptrdiff_t offset : m_keyOffsets) {
        const_cast<KeyFieldBase&>(fieldAt(offset)).key().decode(container);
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
    return std::equal(lhs.m_keyOffsets.begin(), lhs.m_keyOffsets.end(), rhs.m_keyOffsets.begin(),
                      rhs.m_keyOffsets.end(), [&](std::ptrdiff_t one, std::ptrdiff_t other) {
                          return lhs.fieldAt(one).key().isEqual(rhs.fieldAt(other).key());
                      });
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
