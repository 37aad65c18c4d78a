#include "Configuration/Keys/KeysCodableItemBase.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>

namespace vestril::config {

[[gnu::hot]] KeyFieldBase::KeyFieldBase(KeysCodableItemBase* owner, std::unique_ptr<CodableKey> key)
    : m_key(std::move(key)) {
    owner->declareKey(this);
}

[[gnu::hot]] KeyFieldBase::KeyFieldBase(KeysCodableItemBase* owner, CodableKey* key) : m_key(key) {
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

// The key offsets an item has declared so far: one node of a tree that every item type walks
// down as its fields are constructed, one offset per level. The items of one type end on the same
// node, so they hold their offsets once between them, and declaring a key allocates nothing once
// the first item of its type was made. Nodes live as long as the program; they are only added,
// never changed, so that items made on several threads at once share them without a lock.
struct KeysCodableItemBase::KeyLayout {
    const KeyLayout* parent = nullptr;
    std::ptrdiff_t offset = 0;
    mutable std::atomic<const KeyLayout*> firstChild{nullptr};
    const KeyLayout* nextSibling = nullptr;
    // Every offset from the root to this node, made when an item of this layout is first walked.
    mutable std::atomic<const std::vector<std::ptrdiff_t>*> offsets{nullptr};

    [[gnu::hot]] const KeyLayout* child(std::ptrdiff_t childOffset) const {
        const KeyLayout* head = firstChild.load(std::memory_order_acquire);
        std::unique_ptr<KeyLayout> made;
        while (true) {
            for (const KeyLayout* node = head; node; node = node->nextSibling) {
                if (node->offset == childOffset) {
                    return node;
                }
            }
            if (!made) {
                made = std::make_unique<KeyLayout>();
                made->parent = this;
                made->offset = childOffset;
            }
            made->nextSibling = head;
            if (firstChild.compare_exchange_weak(head, made.get(), std::memory_order_acq_rel,
                                                 std::memory_order_acquire)) {
                return made.release();
            }
            // Another thread added a child first: it may be this very offset.
        }
    }

    [[gnu::hot]] const std::vector<std::ptrdiff_t>& all() const {
        if (const auto* known = offsets.load(std::memory_order_acquire)) {
            return *known;
        }
        auto made = std::make_unique<std::vector<std::ptrdiff_t>>();
        for (const KeyLayout* node = this; node->parent; node = node->parent) {
            made->push_back(node->offset);
        }
        std::reverse(made->begin(), made->end());
        const std::vector<std::ptrdiff_t>* expected = nullptr;
        if (offsets.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
            return *made.release();
        }
        return *expected;
    }
};

[[gnu::hot]] void KeysCodableItemBase::declareKey(const KeyFieldBase* field) {
    static KeyLayout root;
    const std::ptrdiff_t offset = reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(this);
    m_keyLayout = (m_keyLayout ? m_keyLayout : &root)->child(offset);
}

[[gnu::hot]] const std::vector<std::ptrdiff_t>& KeysCodableItemBase::keyOffsets() const {
    static const std::vector<std::ptrdiff_t> none;
    return m_keyLayout ? m_keyLayout->all() : none;
}

[[gnu::hot]] const KeyFieldBase& KeysCodableItemBase::fieldAt(std::ptrdiff_t offset) const {
    return *reinterpret_cast<const KeyFieldBase*>(reinterpret_cast<const char*>(this) + offset);
}

[[gnu::hot]] KeyFieldBase& KeysCodableItemBase::fieldAt(std::ptrdiff_t offset) {
    return *reinterpret_cast<KeyFieldBase*>(reinterpret_cast<char*>(this) + offset);
}

std::vector<const CodableKey*> KeysCodableItemBase::declaredKeys() const {
    std::vector<const CodableKey*> keys;
    keys.reserve(keyOffsets().size());
    for (const std::ptrdiff_t offset : keyOffsets()) {
        keys.push_back(&fieldAt(offset).key());
    }
    return keys;
}

std::vector<CodableKey*> KeysCodableItemBase::declaredKeys() {
    std::vector<CodableKey*> keys;
    keys.reserve(keyOffsets().size());
    for (const std::ptrdiff_t offset : keyOffsets()) {
        keys.push_back(&fieldAt(offset).key());
    }
    return keys;
}

[[gnu::hot]] bool KeysCodableItemBase::keysWithDistinctNames(ComparedKeys& keys) const {
    const std::vector<std::ptrdiff_t>& offsets = keyOffsets();
    const std::size_t count = offsets.size();
    if (count > comparedKeysAtMost) {
        return false;
    }
    // Each name marks a bit of its length and first letters; only a name whose bit an earlier one
    // marked is compared with the earlier names, so an item's distinct names are mostly read once.
    // Read through plain pointers: the walk runs for every item decoded.
    const std::ptrdiff_t* const offset = offsets.data();
    const CodableKey** const found = keys.data();
    std::array<std::uint64_t, 4> marked{};
    for (std::size_t i = 0; i < count; ++i) {
        const CodableKey& key = fieldAt(offset[i]).key();
        found[i] = &key;
        const std::string& text = key.name().stringValue();
        const std::size_t size = text.size();
        const char* letters = text.data();
        const std::size_t mark = (size * 31 + (size > 0 ? static_cast<unsigned char>(letters[0]) * 7u : 0u) +
                                  (size > 1 ? static_cast<unsigned char>(letters[1]) : 0u)) %
                                 256;
        std::uint64_t& word = marked.data()[mark / 64];
        const std::uint64_t bit = std::uint64_t{1} << (mark % 64);
        if (word & bit) {
            const ConfigCodingKey& name = key.name();
            for (std::size_t j = 0; j < i; ++j) {
                if (found[j]->name() == name) {
                    return false;
                }
            }
        }
        word |= bit;
    }
    return true;
}

KeyMap KeysCodableItemBase::codableKeys() const {
    const std::vector<std::ptrdiff_t>& offsets = keyOffsets();
    KeyMap keys;
    keys.reserve(offsets.size());
    const auto entry = [this](std::ptrdiff_t offset) {
        return std::shared_ptr<const CodableKey>(std::shared_ptr<const void>(), &fieldAt(offset).key());
    };
    // With names known to differ, the map is filled without a search per key.
    ComparedKeys distinct;
    if (keysWithDistinctNames(distinct)) {
        for (const std::ptrdiff_t offset : offsets) {
            keys.insertDistinct(entry(offset));
        }
        return keys;
    }
    for (const std::ptrdiff_t offset : offsets) {
        keys.insert(entry(offset));
    }
    return keys;
}

void KeysCodableItemBase::validateKeys(const KeyMap& keys) const {
    for (const auto& key : keys) {
        key->validate(keys);
    }
}

bool KeysCodableItemBase::copyKeysNotGiven(const KeysCodableItemBase& source, const ConfigCodingKey& except) {
    const std::vector<std::ptrdiff_t>& offsets = keyOffsets();
    // A source of the same layout whose names all differ holds the key of each name at the same
    // place, the one its map would find: the map is built only for a name found elsewhere.
    ComparedKeys distinct;
    const bool samePlaces = &source.keyOffsets() == &offsets && source.keysWithDistinctNames(distinct);
    std::optional<KeyMap> sourceKeys;
    bool copied = true;
    for (const std::ptrdiff_t offset : offsets) {
        CodableKey& key = fieldAt(offset).key();
        if (key.name() == except || key.wasGivenValueWhileDecoding()) {
            continue;
        }
        const CodableKey* found = &source.fieldAt(offset).key();
        if (!samePlaces || !(found->name() == key.name())) {
            if (!sourceKeys) {
                sourceKeys = source.codableKeys();
            }
            found = sourceKeys->find(key.name());
        }
        if (found) {
            try {
                key.copy(*found);
            } catch (const ConfigurationError&) {
                copied = false;
            }
        }
    }
    return copied;
}

[[gnu::hot]] void KeysCodableItemBase::validateDecodedKeys() const {
    // Most items' keys have names that differ and requirements that list no other key: the map
    // would hold them in declaration order and no check would read it, so none is built.
    ComparedKeys keys;
    if (keysWithDistinctNames(keys)) {
        const std::size_t count = keyOffsets().size();
        const bool listsKeys =
            std::any_of(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count),
                        [](const CodableKey* key) { return !key->requirement().keys.empty(); });
        if (!listsKeys) {
            static const KeyMap unread;
            for (std::size_t i = 0; i < count; ++i) {
                keys[i]->validate(unread);
            }
            return;
        }
    }
    validateKeys(codableKeys());
}

std::string KeysCodableItemBase::itemCodingPath() const {
    if (keyOffsets().empty()) {
        return {};
    }
    const std::string& path = fieldAt(keyOffsets().front()).key().decodingPath();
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
    for (const std::ptrdiff_t offset : keyOffsets()) {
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

[[gnu::hot]] void KeysCodableItemBase::decodeKeys(const KeyedDecodingContainer& container) {
    for (const std::ptrdiff_t offset : keyOffsets()) {
        fieldAt(offset).key().decode(container);
    }
    try {
        validateDecodedKeys();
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
    return std::equal(lhs.keyOffsets().begin(), lhs.keyOffsets().end(), rhs.keyOffsets().begin(),
                      rhs.keyOffsets().end(), [&](std::ptrdiff_t one, std::ptrdiff_t other) {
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
