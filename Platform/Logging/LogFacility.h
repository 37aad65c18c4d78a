#pragma once

#include "Platform/Logging/LogDestination.h"
#include "Platform/Logging/SourceLocation.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::platform {

// A levelled logger: each message, stamped with the clock's time, the calling thread and the
// caller's place in the source, goes to every destination whose minimum level it reaches. Any
// thread may log; logging never throws to its caller.
class LogFacility {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit LogFacility(Clock clock = [] { return std::chrono::system_clock::now(); });
    // Writes what the destinations still hold.
    ~LogFacility();
    LogFacility(const LogFacility&) = delete;
    LogFacility& operator=(const LogFacility&) = delete;

    void addDestination(std::unique_ptr<LogDestination> destination);

    void log(LogLevel level, std::string_view message, std::optional<std::string_view> context = std::nullopt,
             SourceLocation location = SourceLocation::current());

    // The level functions; a context, when given, is written after the message.
    void verbose(std::string_view message, std::optional<std::string_view> context = std::nullopt,
                 SourceLocation location = SourceLocation::current());
    void debug(std::string_view message, std::optional<std::string_view> context = std::nullopt,
               SourceLocation location = SourceLocation::current());
    void info(std::string_view message, std::optional<std::string_view> context = std::nullopt,
              SourceLocation location = SourceLocation::current());
    void warning(std::string_view message, std::optional<std::string_view> context = std::nullopt,
                 SourceLocation location = SourceLocation::current());
    void error(std::string_view message, std::optional<std::string_view> context = std::nullopt,
               SourceLocation location = SourceLocation::current());

    // Waits until every destination has written the lines given to it so far.
    void flush();

private:
    Clock m_clock;
    std::shared_mutex m_mutex;
    std::vector<std::unique_ptr<LogDestination>> m_destinations;
};

} // namespace vestril::platform
