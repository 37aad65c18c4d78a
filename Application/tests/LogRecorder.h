#pragma once

#include "Application/Logging/Log.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestril::app::test {

// While it lives, log() goes to it alone; it keeps each message with its level.
class LogRecorder {
public:
    using Entry = std::pair<platform::LogLevel, std::string>;

    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<Entry> entries() const;
    // The context of each entry, in the same order.
    std::vector<std::optional<std::string>> contexts() const;

private:
    struct Shared {
        std::mutex mutex;
        std::vector<Entry> entries;
        std::vector<std::optional<std::string>> contexts;
    };
    std::shared_ptr<Shared> m_shared;
    platform::LogFacility m_facility;
    std::unique_ptr<ScopedLogReplacement> m_replacement;
};

} // namespace vestril::app::test
