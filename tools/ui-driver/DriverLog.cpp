/*
 * Keeps a copy of the application's log lines in memory until they are taken. The application's
 * log owns the destination that adds lines, the caller holds the reader's side, and both share one
 * buffer.
 */
#include "tools/ui-driver/DriverLog.h"

#include "Application/Logging/Log.h"
#include "Application/Logging/VestrilLogDestinations.h"

#include <mutex>

namespace vestril::uidriver {

namespace {

class RecordedLines : public LogLines {
public:
    void add(std::string line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    // Taking empties the buffer under the same lock that guards adding, so a line logged meanwhile
    // from another thread lands in exactly one batch.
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

std::shared_ptr<LogLines> recordApplicationLog() {
    auto lines = std::make_shared<RecordedLines>();
    // The wrapper is given the running application's name, which is why the application object
    // must exist first.
    app::log().addDestination(std::make_unique<app::VestrilLogDestination>(
        std::make_unique<RecordingDestination>(lines), app::VestrilLogDestination::runningApplicationName()));
    return lines;
}

} // namespace vestril::uidriver
