/*
 * Collects what is logged during a test: a destination passes each record to a lambda, which
 * stores it under a mutex that the two readers take as well, and they return copies.
 */
#include "Application/tests/LogRecorder.h"

namespace vestril::app::test {

namespace {

class RecordingDestination : public platform::LogDestination {
public:
    using Sink = std::function<void(const platform::LogRecord&)>;
    explicit RecordingDestination(Sink sink) : m_sink(std::move(sink)) {}

    std::optional<std::string> write(const platform::LogRecord& record) override {
        m_sink(record);
        return record.message;
    }

private:
    Sink m_sink;
};

} // namespace

LogRecorder::LogRecorder() : m_shared(std::make_shared<Shared>()) {
    m_facility.addDestination(std::make_unique<RecordingDestination>([shared = m_shared](const auto& record) {
        std::lock_guard lock(shared->mutex);
        shared->entries.emplace_back(record.level, record.message);
        shared->contexts.push_back(record.context);
    }));
    // Comes last, so that the destination is in place before log() is redirected; as the last
    // member it is also destroyed before m_facility.
    m_replacement = std::make_unique<ScopedLogReplacement>(m_facility);
}

LogRecorder::~LogRecorder() = default;

std::vector<LogRecorder::Entry> LogRecorder::entries() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->entries;
}

std::vector<std::optional<std::string>> LogRecorder::contexts() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->contexts;
}

} // namespace vestril::app::test
