#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vestril {

// A dictionary with text keys that keeps its entries in insertion order: decoded from a property
// list, the order of the file.
template <class V> class OrderedDictionary {
public:
    using Entry = std::pair<std::string, V>;

    OrderedDictionary() = default;

    const std::vector<Entry>& entries() const { return m_entries; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    bool contains(std::string_view key) const { return m_positions.contains(std::string(key)); }

    const V* find(std::string_view key) const {
        const auto position = m_positions.find(std::string(key));
        return position == m_positions.end() ? nullptr : &m_entries[position->second].second;
    }

    // A new key goes last; a known key keeps its place and takes the new value.
    void insertOrAssign(std::string key, V value) {
        const auto [position, inserted] = m_positions.try_emplace(key, m_entries.size());
        if (inserted) {
            m_entries.emplace_back(std::move(key), std::move(value));
        } else {
            m_entries[position->second].second = std::move(value);
        }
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
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_positions;
};

} // namespace vestril
