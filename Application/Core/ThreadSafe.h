#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

namespace vestril::app {

// A value guarded by a mutex of its own: every read and every change holds it for its whole length.
// A change must not touch the same ThreadSafe from inside itself.
template <class Value> class ThreadSafe {
public:
    explicit ThreadSafe(Value wrappedValue = Value()) : m_value(std::move(wrappedValue)) {}

    ThreadSafe(const ThreadSafe&) = delete;
    ThreadSafe& operator=(const ThreadSafe&) = delete;

    // A copy of the value.
    Value wrappedValue() const {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }

    // Runs the change with the value to modify in place; gives the change's result by value.
    template <class Change>
    auto mutate(Change&& change) -> std::decay_t<std::invoke_result_t<Change&, Value&>> {
        const std::lock_guard lock(m_mutex);
        return change(m_value);
    }

private:
    mutable std::mutex m_mutex;
    Value m_value;
};

} // namespace vestril::app
