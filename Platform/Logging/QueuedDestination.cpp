#include "Platform/Logging/QueuedDestination.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/sink.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vestril::platform {

namespace {

// Lines waiting for the writer; a caller waits when it is full, so no line is ever dropped.
constexpr std::size_t queueCapacity = 1024;

} // namespace

// A second sink behind the real one: when the writer flushes it, every earlier line is written.
struct QueuedDestination::FlushSignal : spdlog::sinks::sink {
    std::mutex mutex;
    std::condition_variable flushed;
    std::uint64_t requested = 0;
    std::uint64_t done = 0;

    void log(const spdlog::details::log_msg&) override {}
    void flush() override {
        {
            std::lock_guard lock(mutex);
            ++done;
        }
        flushed.notify_all();
    }
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}
};

QueuedDestination::QueuedDestination(const std::string& name, std::shared_ptr<spdlog::sinks::sink> sink)
    : m_writer(std::make_shared<spdlog::details::thread_pool>(queueCapacity, 1)),
      m_flushSignal(std::make_shared<FlushSignal>()),
      m_logger(std::make_shared<spdlog::async_logger>(name,
                                                      spdlog::sinks_init_list{std::move(sink), m_flushSignal},
                                                      m_writer, spdlog::async_overflow_policy::block)) {
    m_logger->set_pattern("%v");
    m_logger->set_level(spdlog::level::trace);
}

QueuedDestination::~QueuedDestination() {
    flush();
    // The writer's thread ends after the lines still queued.
    m_logger.reset();
    m_writer.reset();
}

std::optional<std::string> QueuedDestination::write(const LogRecord& record) {
    std::string line = lineFor(record);
    m_logger->log(spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
    return line;
}

void QueuedDestination::flush() {
    std::unique_lock lock(m_flushSignal->mutex);
    const std::uint64_t ticket = ++m_flushSignal->requested;
    lock.unlock();
    m_logger->flush();
    lock.lock();
    m_flushSignal->flushed.wait(lock, [this, ticket] { return m_flushSignal->done >= ticket; });
}

} // namespace vestril::platform
