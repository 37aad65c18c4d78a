/*
 * Ties a registration to the life of a movable handle. A null m_center marks a handle that owns
 * none, which is how moves pass the registration on without removing it twice.
 */
#include "Application/Core/NotificationObserver.h"

#include <utility>

namespace vestril::app {

// The name is initialized before addObserver reads it, so m_name must stay declared first.
NotificationObserver::NotificationObserver(std::string name, NotificationCenter::Block block,
                                           NotificationCenter& center)
    : m_name(std::move(name)), m_observer(center.addObserver(m_name, std::move(block))), m_center(&center) {}

NotificationObserver::~NotificationObserver() {
    release();
}

NotificationObserver::NotificationObserver(NotificationObserver&& other) noexcept
    : m_name(std::move(other.m_name)), m_observer(std::exchange(other.m_observer, 0)),
      m_center(std::exchange(other.m_center, nullptr)) {}

NotificationObserver& NotificationObserver::operator=(NotificationObserver&& other) noexcept {
    if (this != &other) {
        // Drops its own registration before taking over the other; without the self check, a
        // self-move would lose it.
        release();
        m_name = std::move(other.m_name);
        m_observer = std::exchange(other.m_observer, 0);
        m_center = std::exchange(other.m_center, nullptr);
    }
    return *this;
}

void NotificationObserver::release() {
    if (m_center != nullptr) {
        m_center->removeObserver(m_observer);
        m_center = nullptr;
    }
}

} // namespace vestril::app
