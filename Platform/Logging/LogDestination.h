#pragma once

#include "Platform/Logging/LineFormat.h"
#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/LogRecord.h"

#include <optional>
#include <string>

namespace vestril::platform {

// Where the facility sends its records. A destination takes the records at or above its minimum
// level, turns each into a line with its format and level words, and writes it.
class LogDestination {
public:
    LogDestination();
    virtual ~LogDestination();
    LogDestination(const LogDestination&) = delete;
    LogDestination& operator=(const LogDestination&) = delete;

    // Called by the facility, on the logging thread, for each record at or above the minimum
    // level. Gives the line it passed on for writing, or nothing when it dropped the record. Must
    // return quickly: the writing itself happens elsewhere.
    virtual std::optional<std::string> write(const LogRecord& record) = 0;

    // Waits until every line passed on so far has been written.
    virtual void flush() {}

    LogLevel minimumLevel() const { return m_minimumLevel; }
    void setMinimumLevel(LogLevel level) { m_minimumLevel = level; }

    const LineFormat& format() const { return m_format; }
    void setFormat(LineFormat format) { m_format = std::move(format); }

    const LevelWords& levelWords() const { return m_levelWords; }
    void setLevelWords(LevelWords words) { m_levelWords = std::move(words); }

    // The record as this destination's line.
    std::string lineFor(const LogRecord& record) const { return m_format.render(record, m_levelWords); }

private:
    LogLevel m_minimumLevel = LogLevel::verbose;
    LineFormat m_format;
    LevelWords m_levelWords;
};

} // namespace vestril::platform
