#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::app {

using LogClock = std::chrono::system_clock;

// The AirWatch agent's dates, "MMM dd yyyy HH:mm:ss Z" in English ("Mar 05 2021 10:00:05 +0100"),
// to the whole second; none for any other text.
std::optional<LogClock::time_point> parseAirWatchDate(std::string_view text);

// The date formats the installers' logs use, in English and local time.
enum class LogDateFormat {
    jamf,     // "E MMM dd HH:mm:ss": "Fri Mar 05 10:00:05"
    airWatch, // "MMM dd yyyy HH:mm:ss Z": "Mar 05 2021 10:00:05 +0100"
    managed,  // "HH:mm:ss"
    intune,   // "yyyy-MM-dd HH:mm:ss:SSS"
};
std::string formatLogDate(LogClock::time_point date, LogDateFormat format);

} // namespace vestril::app
