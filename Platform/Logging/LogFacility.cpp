/*
 * Copies each message into a LogRecord and offers it, on the calling thread, to the destinations
 * in the order they were added. Logging and flushing hold the mutex shared, so several threads can
 * log at once; adding a destination holds it alone. The level functions all go through log().
 */
#include "Platform/Logging/LogFacility.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace vestril::platform {

LogFacility::LogFacility(Clock clock) : m_clock(std::move(clock)) {}

LogFacility::~LogFacility() {
    flush();
}

void LogFacility::addDestination(std::unique_ptr<LogDestination> destination) {
    std::unique_lock lock(m_mutex);
    m_destinations.push_back(std::move(destination));
}

void LogFacility::log(LogLevel level, std::string_view message, std::optional<std::string_view> context,
                      SourceLocation location) {
    try {
        // The record is built before the lock is taken, so copying the text and asking the clock
        // do not hold up addDestination().
        LogRecord record{level,     std::string(message),       std::nullopt,
                         m_clock(), std::this_thread::get_id(), location};
        if (context) {
            record.context = std::string(*context);
        }
        std::shared_lock lock(m_mutex);
        for (const auto& destination : m_destinations) {
            // A destination with minimum level warning takes warning and error and is passed over
            // for info.
            if (indexOf(level) >= indexOf(destination->minimumLevel())) {
                destination->write(record);
            }
        }
    } catch (const std::exception& failure) {
        // An exception from the clock, an allocation or a destination ends here, and is printed
        // directly because the logger itself has failed.
        std::fprintf(stderr, "Logging failed: %s\n", failure.what());
    }
}

void LogFacility::verbose(std::string_view message, std::optional<std::string_view> context,
                          SourceLocation location) {
    // Passing location on keeps the caller's place; without it the default argument would be
    // evaluated here. The other level functions do the same.
    log(LogLevel::verbose, message, context, location);
}

void LogFacility::debug(std::string_view message, std::optional<std::string_view> context,
                        SourceLocation location) {
    log(LogLevel::debug, message, context, location);
}

void LogFacility::info(std::string_view message, std::optional<std::string_view> context,
                       SourceLocation location) {
    log(LogLevel::info, message, context, location);
}

void LogFacility::warning(std::string_view message, std::optional<std::string_view> context,
                          SourceLocation location) {
    log(LogLevel::warning, message, context, location);
}

void LogFacility::error(std::string_view message, std::optional<std::string_view> context,
                        SourceLocation location) {
    log(LogLevel::error, message, context, location);
}

void LogFacility::flush() {
    std::shared_lock lock(m_mutex);
    // The shared lock lets other threads go on logging during the wait, while addDestination() has
    // to wait for it to end.
    for (const auto& destination : m_destinations) {
        destination->flush();
    }
}

} // namespace vestril::platform
