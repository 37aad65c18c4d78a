#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestril {

// A dictionary with text keys that keeps its entries in insertion order: decoded from a property
// list, the order of the file.
//
// A configuration holds many small dictionaries, so the entries are all there is until the
// dictionary grows past a few keys; then a table of positions by key (open addressing, four bytes
// a slot) keeps look-ups constant without a node per key.
template <class V> class OrderedDictionary {
public:
    using Entry = std::pair<std::string, V>;

    OrderedDictionary() = default;

    const std::vector<Entry>& entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    bool contains(std::string_view key) const { return positionOf(key) != absent; }

    const V* find(std::string_view key) const {
        const std::size_t position = positionOf(key);
        return position == absent ? nullptr : &m_entries[position].second;
    }

    void reserve(std::size_t count) { m_entries.reserve(count); }

    // A new key goes last; a known key keeps its place and takes the new value.
    void insertOrAssign(std::string key, V value) {
        const std::size_t position = positionOf(key);
        if (position != absent) {
            m_entries[position].second = std::move(value);
            return;
        }
        m_entries.emplace_back(std::move(key), std::move(value));
        index(m_entries.size() - 1);
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        result.reserve(m_entries.size());
        for (const auto& entry : m_entries) {
            result.push_back(entry.first);
        }
        return result;
    }

    friend bool operator==(const OrderedDictionary& lhs, const OrderedDictionary& rhs) {
        return lhs.m_entries == rhs.m_entries;
    }

private:
    static constexpr std::size_t absent = static_cast<std::size_t>(-1);
    // Up to this many entries a look-up reads them in order.
    static constexpr std::size_t inOrderLimit = 8;

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

    // Keys of one dictionary mostly differ in length or first letter: those are read before the
    // whole texts are compared.
    static bool isKey(const std::string& entryKey, std::string_view key) {
        return entryKey.size() == key.size() &&
               (key.empty() || (entryKey.front() == key.front() && entryKey == key));
    }

    std::size_t positionOf(std::string_view key) const {
        if (m_slots.empty()) {
            for (std::size_t position = 0; position < m_entries.size(); ++position) {
                if (isKey(m_entries[position].first, key)) {
                    return position;
                }
            }
            return absent;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t position = m_slots[slot] - 1;
            if (isKey(m_entries[position].first, key)) {
                return position;
            }
        }
        return absent;
    }

    // Records the entry at `position` in the table, once the dictionary needs one; the table is
    // kept at most half full.
    void index(std::size_t position) {
        if (m_entries.size() <= inOrderLimit) {
            return;
        }
        if (m_entries.size() * 2 > m_slots.size()) {
            std::size_t capacity = 32;
            while (capacity < m_entries.size() * 4) {
                capacity *= 2;
            }
            m_slots.assign(capacity, 0);
            for (std::size_t each = 0; each < m_entries.size(); ++each) {
                place(each);
            }
            return;
        }
        place(position);
    }

    void place(std::size_t position) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = hashOf(m_entries[position].first) & mask;
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = static_cast<std::uint32_t>(position + 1);
    }

    std::vector<Entry> m_entries;
    // Position + 1 of an entry per slot; 0 for an empty slot.
    std::vector<std::uint32_t> m_slots;
};

} // namespace vestril
