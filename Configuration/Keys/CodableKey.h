#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Keys/KeyRequirement.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vestril::config {

class CodableKey;
class KeyMap;
class KeyedDecodingContainer;
class KeyedEncodingContainer;

// Called for every populatable value a walk over an item's keys meets, with the key wrapper that
// holds it (for a value inside a nested item, the nested item's own wrapper) and the value's
// placeholder names, as they stand in the file.
using PopulatableVisitor = std::function<void(const CodableKey& key, const std::set<std::string>& variables)>;

// The interface through which items drive their key wrappers without knowing their value types.
// Every key wrapper adopts it; decode and encodeIfNeeded dispatch to the wrapper's own kind, so
// the condition, variable and inheritable wrappers take effect through it.
class CodableKey {
public:
    CodableKey() = default;
    CodableKey& operator=(const CodableKey&) = delete;
    virtual ~CodableKey() = default;

    // Wrappers are made by the thousand per load, one per key per item, and released together:
    // they come from large blocks that each go back to the heap whole once the last wrapper in
    // them is gone (Foundation/SmallBlocks.h), not one heap block each.
    static void* operator new(std::size_t size);
    static void operator delete(void* wrapper, std::size_t size) noexcept;

    // A wrapper of the same kind holding a copy of everything this one holds: what a copy of an
    // item holds, so that copies never share a wrapper. Every kind of wrapper overrides it.
    virtual std::unique_ptr<CodableKey> clone() const = 0;

    // True once the key was present in a dictionary the wrapper decoded from ("specified").
    virtual bool wasGivenValueWhileDecoding() const = 0;
    // True once a value was stored since creation or the last reset.
    virtual bool valueWasSet() const = 0;
    virtual const ConfigCodingKey& name() const = 0;
    // The path text of the dictionary the key was last decoded from, without the key.
    virtual const std::string& decodingPath() const = 0;
    virtual const KeyRequirement& requirement() const = 0;
    // The names the stored value refers to when its type is an expression (a text's placeholders);
    // empty for every other type, and for an absent-able value even when it holds one.
    virtual std::set<std::string> expressionVariables() const = 0;

    // Reads the key from the item's dictionary. Fails with a configuration error.
    virtual void decode(const KeyedDecodingContainer& container) = 0;
    // Writes the key when it is required or its value was set.
    virtual void encodeIfNeeded(KeyedEncodingContainer& container) const = 0;
    virtual void resetToDefault() = 0;
    // Fails with `wrongValueInRange` for a real outside the key's range.
    virtual void checkRange() const = 0;
    // The range check, then the requirement against the other keys of the item.
    virtual void validate(const KeyMap& keys) const = 0;
    // Stores the other wrapper's value; `copyTypeError` when it holds another value type.
    virtual void copy(const CodableKey& other) = 0;

    // Visits every populatable value the key holds: the value itself, what a present optional
    // holds, and the values of nested items, optional items and arrays of items.
    virtual void forEachPopulatableValue(const PopulatableVisitor& visitor) const = 0;

    // Same key and equal values.
    virtual bool isEqual(const CodableKey& other) const = 0;

    // The key's text, which is also the wrapper's description.
    const std::string& keyName() const { return name().stringValue(); }
    const std::string& description() const { return keyName(); }

protected:
    CodableKey(const CodableKey&) = default;
};

} // namespace vestril::config
