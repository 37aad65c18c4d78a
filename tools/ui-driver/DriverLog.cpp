#include "tools/ui-driver/DriverLog.h"

#include "Application/Logging/Log.h"
#include "Application/Logging/VestrilLogDestinations.h"

#include <cstdio>
#include <mutex>

namespace vestril::uidriver {

namespace {

class RecordedLines : public LogLines {
public:
    void add(std::string line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> take() override {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class RecordingDestination : public platform::LogDestination {
public:
    explicit RecordingDestination(std::shared_ptr<RecordedLines> lines) : m_lines(std::move(lines)) {}

    std::optional<std::string> write(const platform::LogRecord& record) override {
        std::string line = lineFor(record);
        m_lines->add(line);
        return line;
    }

private:
    std::shared_ptr<RecordedLines> m_lines;
};

} // namespace

DriverLog::DriverLog() {
    auto lines = std::make_shared<RecordedLines>();
    m_lines = lines;
    m_facility.addDestination(std::make_unique<app::VestrilLogConsoleDestination>(stderr));
    m_facility.addDestination(
        std::make_unique<app::VestrilLogDestination>(std::make_unique<RecordingDestination>(lines)));
    m_replacement = std::make_unique<app::ScopedLogReplacement>(m_facility);
}

DriverLog::~DriverLog() = default;

} // namespace vestril::uidriver
