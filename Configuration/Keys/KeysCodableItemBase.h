#pragma once

#include "Configuration/Keys/CodableKey.h"
#include "Configuration/Keys/KeyMap.h"
#include "Configuration/Keys/KeyRequirement.h"
#include "Foundation/PlistValue.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vestril::config {

class Encoder;
class KeyedDecodingContainer;
class KeysCodableItemBase;

// What every field of an item that holds a key wrapper has in common: the wrapper, owned by the
// field alone. Copying the field copies the wrapper, so a copy of an item is independent of the
// original; a const field gives only const access to its wrapper (KeyField.h).
class KeyFieldBase {
public:
    KeyFieldBase(const KeyFieldBase& other);
    KeyFieldBase(KeyFieldBase&&) noexcept = default;
    KeyFieldBase& operator=(const KeyFieldBase& other);
    KeyFieldBase& operator=(KeyFieldBase&&) noexcept = default;
    ~KeyFieldBase() = default;

    const CodableKey& key() const { return *m_key; }
    CodableKey& key() { return *m_key; }

protected:
    // Adds the field to the owner's keys, in declaration order.
    KeyFieldBase(KeysCodableItemBase* owner, std::unique_ptr<CodableKey> key);
    // The same with a wrapper the field takes over: the key lists' path, without a holder to hand
    // it over and release.
    KeyFieldBase(KeysCodableItemBase* owner, CodableKey* key);

    std::unique_ptr<CodableKey> m_key;
};

// What every configuration item has in common: the key wrappers it declares, in declaration order,
// and the walks over them. Items derive from KeysCodableItem<Item> (KeysCodableItem.h), which
// adds the decoding run and the default encoding.
class KeysCodableItemBase {
public:
    KeysCodableItemBase() = default;
    KeysCodableItemBase(const KeysCodableItemBase&) = default;
    KeysCodableItemBase(KeysCodableItemBase&&) = default;
    KeysCodableItemBase& operator=(const KeysCodableItemBase&) = default;
    KeysCodableItemBase& operator=(KeysCodableItemBase&&) = default;
    virtual ~KeysCodableItemBase() = default;

    // The item's key wrappers in declaration order, two fields with equal keys included.
    std::vector<const CodableKey*> declaredKeys() const;
    std::vector<CodableKey*> declaredKeys();

    // The key map: every key wrapper by key, the later of two with equal keys kept. Built anew
    // on every call.
    KeyMap codableKeys() const;

    // Each wrapper's range check and then its requirement, in the map's order; the first failure
    // passes on unchanged.
    void validateKeys(const KeyMap& keys) const;

    // Copies into each key given no value while decoding, but the one named `except`, the key of
    // `source` that source.codableKeys() finds under its name; a copy that fails is passed over.
    // False when one failed.
    bool copyKeysNotGiven(const KeysCodableItemBase& source, const ConfigCodingKey& except);

    // Hooks of the decoding run, after the keys passed validation: an item that declares
    // variables registers them; an item with rules across its keys checks them.
    virtual void registerDeclaredVariables() const {}
    virtual void validateAfterDecoding() const {}

    // The path of the dictionary that holds the item's own dictionary (ActionSets[0] for an action
    // decoded at ActionSets[0].Actions[2]): the first key's decoding path without its last piece.
    // Empty for an item never decoded.
    std::string itemCodingPath() const;

    // The placeholder names of the item's text keys; absent-able values, addresses, conditions
    // and nested items contribute nothing.
    std::set<std::string> expressionVariables() const;

    // Visits every populatable value of the item in declaration order: texts, addresses and lists
    // of them, present optionals, and the values of nested items, optional items and arrays of
    // items, depth first.
    void forEachPopulatableValue(const PopulatableVisitor& visitor) const;

    // Every placeholder name the item uses anywhere, nested items included.
    std::set<std::string> allPlaceholderNames() const;

    // Steps of the decoding run after the default item and its container: every key reads its
    // key in declaration order (the first failure passes on unchanged), then the validation and
    // the hooks, whose failure becomes `decodingError` at the container's path.
    void decodeKeys(const KeyedDecodingContainer& container);

    // The default encoding: one dictionary holding every key that is required or was set.
    PlistValue encodeKeys(const Encoder& encoder) const;

    // Every declared key equal, in order.
    friend bool operator==(const KeysCodableItemBase& lhs, const KeysCodableItemBase& rhs);

protected:
    // The requirements, as items write them in their key declarations.
    static constexpr RequirementType required = RequirementType::required;
    static constexpr RequirementType optional = RequirementType::optional;
    static KeyRequirement requiredIfSpecified(std::vector<ConfigCodingKey> keys);
    static KeyRequirement requiredIfNotSpecified(std::vector<ConfigCodingKey> keys);
    static KeyRequirement exclude(std::vector<ConfigCodingKey> keys);
    static KeyRequirement requiredExcluding(std::vector<ConfigCodingKey> keys);

private:
    friend class KeyFieldBase;
    struct KeyLayout;
    void declareKey(const KeyFieldBase* field);
    // Items with more keys are mapped key by key, each searched among the earlier ones.
    static constexpr std::size_t comparedKeysAtMost = 64;
    using ComparedKeys = std::array<const CodableKey*, comparedKeysAtMost>;
    // The item's keys in declaration order, when they are few enough to compare and their names
    // all differ; false otherwise.
    bool keysWithDistinctNames(ComparedKeys& keys) const;
    // validateKeys(codableKeys()), without the map where no check reads it.
    void validateDecodedKeys() const;
    const KeyFieldBase& fieldAt(std::ptrdiff_t offset) const;
    KeyFieldBase& fieldAt(std::ptrdiff_t offset);
    const std::vector<std::ptrdiff_t>& keyOffsets() const;

    // Where each key field lies within the item, in declaration order. Offsets rather than
    // pointers, so that a copy of the item (of the same type, hence the same layout) finds its
    // own fields. Every item of a type has the same offsets: they are held once for all of them,
    // and the item refers to them.
    const KeyLayout* m_keyLayout = nullptr;
};

template <class T>
concept KeysCodable = std::derived_from<T, KeysCodableItemBase>;

} // namespace vestril::config
