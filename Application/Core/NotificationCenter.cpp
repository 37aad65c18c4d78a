/*
 * Delivers named notifications under two levels of locking. The center's mutex guards the list and
 * the token counter, and is never held while a block runs, so blocks may register, remove or post.
 * Each registration's own lock covers its delivery and its removed flag.
 */
#include "Application/Core/NotificationCenter.h"

#include <algorithm>

namespace vestril::app {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Block block) {
    auto registration = std::make_shared<Registration>();
    registration->name = std::move(name);
    registration->block = std::move(block);
    std::lock_guard lock(m_mutex);
    // Numbered under the same lock as the insertion, so tokens rise in list order.
    registration->token = m_nextToken++;
    m_registrations.push_back(registration);
    return registration->token;
}

void NotificationCenter::removeObserver(Token token) {
    std::shared_ptr<Registration> registration;
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                                        [token](const auto& candidate) { return candidate->token == token; });
        if (found == m_registrations.end()) {
            return;
        }
        registration = *found;
        m_registrations.erase(found);
    }
    // Waits for a delivery on another thread; from inside the block itself the lock is already held.
    std::lock_guard delivering(registration->delivering);
    registration->removed = true;
}

void NotificationCenter::post(std::string_view name) {
    // A snapshot: observers added during this post wait for the next one.
    std::vector<std::shared_ptr<Registration>> observers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& registration : m_registrations) {
            if (registration->name == name) {
                observers.push_back(registration);
            }
        }
    }
    const AppNotification notification{std::string(name)};
    for (const auto& registration : observers) {
        std::lock_guard delivering(registration->delivering);
        // An observer removed after the snapshot is skipped here.
        if (!registration->removed) {
            registration->block(notification);
        }
    }
}

} // namespace vestril::app
