#pragma once

#include "Application/Variables/ContentObserver.h"

#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vestril::app::test {

// One change as an observer was told it: name, old value, new value.
using ContentChange = std::tuple<std::string, std::optional<std::string>, std::string>;

// Keeps every change it is told about, from any thread.
class RecordingObserver : public ContentObserver {
public:
    void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                          const std::string& newValue) override {
        std::lock_guard lock(m_mutex);
        m_changes.emplace_back(name, oldValue, newValue);
    }
    std::vector<ContentChange> changes() const {
        std::lock_guard lock(m_mutex);
        return m_changes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<ContentChange> m_changes;
};

} // namespace vestril::app::test
