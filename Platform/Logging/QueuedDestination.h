#pragma once

#include "Platform/Logging/LogDestination.h"

#include <memory>
#include <string>

namespace spdlog {
class async_logger;
namespace details {
class thread_pool;
}
namespace sinks {
class sink;
}
} // namespace spdlog

namespace vestril::platform {

// A destination whose lines are written by a background writer of its own (an spdlog thread), so
// that the logging thread never waits for the output, and lines keep the order of the calls.
// Releasing it writes what is still queued.
class QueuedDestination : public LogDestination {
public:
    ~QueuedDestination() override;

    std::optional<std::string> write(const LogRecord& record) override;
    void flush() override;

protected:
    // The sink receives each line, formatted as "%v" followed by a line feed, on the writer's thread.
    QueuedDestination(const std::string& name, std::shared_ptr<spdlog::sinks::sink> sink);

private:
    struct FlushSignal;

    std::shared_ptr<spdlog::details::thread_pool> m_writer;
    std::shared_ptr<FlushSignal> m_flushSignal;
    std::shared_ptr<spdlog::async_logger> m_logger;
};

} // namespace vestril::platform
