/*
 * Holds a monitor's state and its weakly held subscribers, and carries a state change through to
 * both the published variable and the subscribers. A change first swaps the state and copies the
 * list under the short lock, then publishes and calls out with that lock released.
 */
#include "Application/Monitoring/Monitor.h"

#include <algorithm>

namespace vestril::app {

Monitor::Monitor(ContentManager& store) : m_store(store) {}

InstallationState Monitor::installationState() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void Monitor::setInstallationState(InstallationState state) {
    // Held until the last subscriber returns, so a subscriber must not set this same monitor's
    // state from inside its call: the mutex is not recursive.
    std::lock_guard change(m_changeMutex);
    InstallationState previous;
    std::vector<std::shared_ptr<WeakMonitorSubscriber>> boxes;
    {
        // Released before the calls below, so a subscriber can read the state or unsubscribe; the
        // copied list still calls those present at the change.
        std::lock_guard lock(m_mutex);
        previous = m_state;
        m_state = state;
        boxes = m_subscribers;
    }
    if (previous == state)
        return;
    publish(state);
    for (const auto& box : boxes) {
        if (const auto subscriber = box->value.lock())
            subscriber->monitorDidChangeState(*this, previous);
    }
}

std::vector<std::shared_ptr<WeakMonitorSubscriber>> Monitor::subscribers() const {
    std::lock_guard lock(m_mutex);
    return m_subscribers;
}

void Monitor::setSubscribers(std::vector<std::shared_ptr<WeakMonitorSubscriber>> subscribers) {
    std::lock_guard lock(m_mutex);
    m_subscribers = std::move(subscribers);
}

void Monitor::subscribe(const std::shared_ptr<MonitorSubscriber>& subscriber) {
    std::lock_guard lock(m_mutex);
    m_subscribers.push_back(std::make_shared<WeakMonitorSubscriber>(subscriber));
}

void Monitor::unsubscribe(const MonitorSubscriber& subscriber) {
    const auto identifier = subscriber.uniqueIdentifier();
    std::lock_guard lock(m_mutex);
    std::erase_if(m_subscribers, [&](const auto& box) {
        const auto alive = box->value.lock();
        return alive && alive->uniqueIdentifier() == identifier;
    });
}

} // namespace vestril::app
