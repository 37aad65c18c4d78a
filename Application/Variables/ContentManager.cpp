/*
 * Keeps the variables and tells observers of each change in the order the changes were made.
 * setVariable stores a value and queues the change in one step, then deliverPending drains the
 * queue, with one thread announcing at a time. A caller may therefore return before its own change
 * is announced, when another thread is already delivering. Observers are held weakly and called
 * without the queue's lock.
 */
#include "Application/Variables/ContentManager.h"

#include "Application/Logging/Logger.h"
#include "Configuration/Variables/Placeholders.h"

#include <atomic>

namespace vestril::app {

namespace {

std::string logLine(const std::string& name, const std::string& value, bool added, VariableLogging logging) {
    const std::string shown = logging == VariableLogging::masked ? std::string("******") : value;
    // A name written twice inside the delimiters keeps one pair in the table; the log shows none.
    return std::string(added ? "Successfully added a new variable [ "
                             : "Successfully updated a variable [ ") +
           config::stripPlaceholderDelimiters(name) + ": '" + shown + "' ]";
}

} // namespace

ContentManager::ContentManager() : m_variables(), m_observers() {}

ContentManager& ContentManager::shared() {
    static ContentManager store;
    return store;
}

config::VariableTable ContentManager::variables() const {
    return m_variables.wrappedValue();
}

void ContentManager::setVariable(std::string_view name, std::string value, VariableLogging logging) {
    std::string normalised = config::stripPlaceholderDelimiters(name);
    // Lookup, store and queueing of the change are one step, so changes are announced in the
    // order they were made.
    m_variables.mutate([&](config::VariableTable& table) {
        // Both branches take the queue's lock while the table is being changed, so the order is
        // table first, then queue. Code holding m_pendingMutex must not reach for the table.
        auto found = table.find(normalised);
        if (found == table.end()) {
            table.emplace(normalised, value);
            std::lock_guard lock(m_pendingMutex);
            m_pending.push_back(Change{std::move(normalised), std::nullopt, std::move(value), logging});
            return;
        }
        // Setting the same value again queues nothing, so it is neither logged nor announced.
        if (found->second == value)
            return;
        // Changing "a" to "b" queues old "a" and new "b"; a new variable is queued without an old
        // value.
        std::string old = std::exchange(found->second, value);
        std::lock_guard lock(m_pendingMutex);
        m_pending.push_back(Change{std::move(normalised), std::move(old), std::move(value), logging});
    });
    // Called after mutate has returned, so an observer can read or set variables in its turn.
    deliverPending();
}

void ContentManager::setVariables(const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables)
        setVariable(name, value, VariableLogging::value);
}

void ContentManager::update(config::GeneralSectionPlaceholders placeholder, std::string value) {
    setVariable(config::rawText(placeholder), std::move(value), VariableLogging::silent);
}

void ContentManager::addObserver(ObserverId id, std::weak_ptr<ContentObserver> observer) {
    m_observers.mutate([&](auto& observers) { observers.insert_or_assign(id, std::move(observer)); });
}

void ContentManager::removeObserver(ObserverId id) {
    m_observers.mutate([id](auto& observers) { observers.erase(id); });
}

ContentManager::ObserverId ContentManager::newObserverId() {
    static std::atomic<ObserverId> next{1};
    // Relaxed order is enough, since the ids need only be unique.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void ContentManager::deliverPending() {
    {
        std::lock_guard lock(m_pendingMutex);
        // The thread already announcing (maybe this one, from inside an observer) takes this
        // change in its turn.
        if (m_delivering || m_pending.empty())
            return;
        m_delivering = true;
    }
    for (;;) {
        Change change;
        {
            std::lock_guard lock(m_pendingMutex);
            if (m_pending.empty()) {
                // Cleared under the same lock that found the queue empty, so a change queued just
                // afterwards finds no one delivering and is announced by its own thread.
                m_delivering = false;
                return;
            }
            change = std::move(m_pending.front());
            m_pending.pop_front();
        }
        try {
            announce(change);
        } catch (...) {
            std::lock_guard lock(m_pendingMutex);
            // Left set, the flag would stop all later deliveries. Changes still queued wait for
            // the next change to the store.
            m_delivering = false;
            throw;
        }
    }
}

void ContentManager::announce(const Change& change) {
    if (change.logging != VariableLogging::silent)
        Logger::info(LogSubject::variables,
                     logLine(change.name, change.newValue, !change.oldValue.has_value(), change.logging));
    // The loop runs over a copy, so observers may register or unregister during it; one removed
    // meanwhile can still get this change.
    const auto observers = m_observers.wrappedValue();
    for (const auto& [id, handle] : observers)
        if (auto observer = handle.lock())
            observer->contentDidChange(change.name, change.oldValue, change.newValue);
}

} // namespace vestril::app
