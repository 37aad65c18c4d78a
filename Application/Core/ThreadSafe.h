#pragma once

#include "Platform/Dispatch/SerialQueue.h"

#include <string>
#include <type_traits>
#include <utility>

namespace vestril::app {

// A value guarded by a serial queue of its own: every read and every change runs as one
// synchronous job on the queue. A change must not touch the same ThreadSafe from inside itself.
template <class Value> class ThreadSafe {
public:
    // Owners label the queue with Domain::bundleIdentifier() followed by their type and field.
    ThreadSafe(Value wrappedValue, std::string label,
               platform::QualityOfService quality = platform::QualityOfService::unspecified)
        : m_queue(std::move(label), quality), m_value(std::move(wrappedValue)) {}

    ThreadSafe(const ThreadSafe&) = delete;
    ThreadSafe& operator=(const ThreadSafe&) = delete;

    // A copy of the value.
    Value wrappedValue() const {
        return m_queue.sync([this] { return m_value; });
    }

    // Runs the change with the value to modify in place; gives the change's result by value.
    template <class Change>
    auto mutate(Change&& change) -> std::decay_t<std::invoke_result_t<Change&, Value&>> {
        return m_queue.sync([this, &change]() -> decltype(auto) { return change(m_value); });
    }

    const std::string& label() const { return m_queue.label(); }

private:
    mutable platform::SerialQueue m_queue;
    Value m_value;
};

} // namespace vestril::app
