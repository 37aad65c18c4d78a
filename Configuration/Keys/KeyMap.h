#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vestril::config {

class CodableKey;

// The key wrappers of one item by key, at most one per key. It iterates in the order the keys were
// first inserted (the item's declaration order), so validation and encoding always meet the keys
// in the same order. Entries refer to the item's own wrappers, never to copies.
class KeyMap {
public:
    using Entries = std::vector<std::shared_ptr<const CodableKey>>;

    // Stores the wrapper under its key; a wrapper already stored under an equal key is replaced
    // in its place.
    void insert(std::shared_ptr<const CodableKey> key);
    void reserve(std::size_t count) { m_entries.reserve(count); }
    // Stores the wrapper last, for a caller that knows no stored wrapper has an equal key.
    void insertDistinct(std::shared_ptr<const CodableKey> key) { m_entries.push_back(std::move(key)); }

    // The wrapper stored under the key, or null.
    const CodableKey* find(const ConfigCodingKey& key) const;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
};

} // namespace vestril::config
