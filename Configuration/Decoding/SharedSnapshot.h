#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace vestril::config {

// A value that is only ever replaced whole and is read from any thread: a reader keeps the
// snapshot it took, whatever replaces it afterwards.
template <class T> class SharedSnapshot {
public:
    explicit SharedSnapshot(std::shared_ptr<const T> initial) : m_value(std::move(initial)) {}

    std::shared_ptr<const T> load() const {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }

    void store(std::shared_ptr<const T> value) {
        const std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

    // Replaces the value by what `next` makes of the current one, with no replacement between.
    template <class Next> void update(Next&& next) {
        const std::lock_guard lock(m_mutex);
        m_value = std::forward<Next>(next)(*m_value);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const T> m_value;
};

} // namespace vestril::config
