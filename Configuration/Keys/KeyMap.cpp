#include "Configuration/Keys/KeyMap.h"

#include "Configuration/Keys/CodableKey.h"

#include <algorithm>

namespace vestril::config {

void KeyMap::insert(std::shared_ptr<const CodableKey> key) {
    // Every item builds its map key by key: the new key's name is read once, and most names
    // differ from it in length already.
    const ConfigCodingKey& name = key->name();
    const std::size_t length = name.stringValue().size();
    const auto existing = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        const ConfigCodingKey& other = entry->name();
        return other.stringValue().size() == length && other == name;
    });
    if (existing != m_entries.end()) {
        *existing = std::move(key);
    } else {
        m_entries.push_back(std::move(key));
    }
}

const CodableKey* KeyMap::find(const ConfigCodingKey& key) const {
    const std::size_t length = key.stringValue().size();
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        const ConfigCodingKey& other = entry->name();
        return other.stringValue().size() == length && other == key;
    });
    return found != m_entries.end() ? found->get() : nullptr;
}

} // namespace vestril::config
