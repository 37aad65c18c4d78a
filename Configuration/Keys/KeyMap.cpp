#include "Configuration/Keys/KeyMap.h"

#include "Configuration/Keys/CodableKey.h"

#include <algorithm>

namespace vestril::config {

void KeyMap::insert(std::shared_ptr<const CodableKey> key) {
    const auto existing = std::find_if(m_entries.begin(), m_entries.end(),
                                       [&](const auto& entry) { return entry->name() == key->name(); });
    if (existing != m_entries.end()) {
        *existing = std::move(key);
    } else {
        m_entries.push_back(std::move(key));
    }
}

const CodableKey* KeyMap::find(const ConfigCodingKey& key) const {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return entry->name() == key; });
    return found != m_entries.end() ? found->get() : nullptr;
}

} // namespace vestril::config
