/*
 * Converts between log dates and clock times. parseAirWatchDate() checks the fixed layout first,
 * then the fields, and turns local time plus offset into UTC. formatLogDate() goes the other way
 * through the system's local time and writes one of four layouts. Both use the same table of
 * English month names, so the results do not depend on the locale.
 */
#include "Application/Monitoring/LogDate.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace vestril::app {

namespace {
// In the order of tm_mon, which counts from 0; the weekdays below follow tm_wday, where Sunday is
// 0.
constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Accepts digits only, so a sign or a space within the field gives none, as does a field that runs
// past the text.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t index = at; index < at + count; ++index) {
        if (text[index] < '0' || text[index] > '9')
            return std::nullopt;
        value = value * 10 + (text[index] - '0');
    }
    return value;
}

std::string twoDigits(int value) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%02d", value);
    return buffer.data();
}
} // namespace

std::optional<LogClock::time_point> parseAirWatchDate(std::string_view text) {
    // "Mar 05 2021 10:00:05 +0100": 26 characters.
    if (text.size() != 26 || text[3] != ' ' || text[6] != ' ' || text[11] != ' ' || text[14] != ':' ||
        text[17] != ':' || text[20] != ' ' || (text[21] != '+' && text[21] != '-'))
        return std::nullopt;
    std::size_t month = 0;
    // Ends at months.size() when no name fits, which is rejected below. The comparison is
    // case-sensitive.
    while (month < months.size() && months[month] != text.substr(0, 3))
        ++month;
    const auto day = digits(text, 4, 2);
    const auto year = digits(text, 7, 4);
    const auto hour = digits(text, 12, 2);
    const auto minute = digits(text, 15, 2);
    const auto second = digits(text, 18, 2);
    const auto offsetHours = digits(text, 22, 2);
    const auto offsetMinutes = digits(text, 24, 2);
    if (month == months.size() || !day || !year || !hour || !minute || !second || !offsetHours ||
        !offsetMinutes)
        return std::nullopt;
    // A second of 60, a leap second, is accepted and carries over into the next minute in the sum
    // below.
    if (*day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60 || *offsetMinutes > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(month + 1)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // Refuses days that the month lacks, such as Feb 30, which the range test above lets through.
    if (!date.ok())
        return std::nullopt;
    const auto offset = std::chrono::hours(*offsetHours) + std::chrono::minutes(*offsetMinutes);
    auto point = std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
                 std::chrono::seconds(*second);
    // A positive offset means local time is ahead of UTC, so it is subtracted: 10:00:05 +0100
    // becomes 09:00:05 UTC.
    point = text[21] == '+' ? point - offset : point + offset;
    return LogClock::time_point(point);
}

std::string formatLogDate(LogClock::time_point date, LogDateFormat format) {
    const std::time_t seconds = LogClock::to_time_t(date);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    const std::string time =
        twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) + ":" + twoDigits(local.tm_sec);
    switch (format) {
    case LogDateFormat::jamf:
        return std::string(weekdays.at(static_cast<std::size_t>(local.tm_wday))) + " " +
               std::string(months.at(static_cast<std::size_t>(local.tm_mon))) + " " +
               twoDigits(local.tm_mday) + " " + time;
    case LogDateFormat::airWatch: {
        // tm_gmtoff is in seconds east of UTC. For -12600 the offset is -210 minutes and the
        // magnitude 210, written as `-0330`; splitting the negative value itself would put a sign
        // in both parts.
        const long offset = local.tm_gmtoff / 60;
        const long magnitude = offset < 0 ? -offset : offset;
        return std::string(months.at(static_cast<std::size_t>(local.tm_mon))) + " " +
               twoDigits(local.tm_mday) + " " + std::to_string(local.tm_year + 1900) + " " + time + " " +
               (offset < 0 ? "-" : "+") + twoDigits(static_cast<int>(magnitude / 60)) +
               twoDigits(static_cast<int>(magnitude % 60));
    }
    case LogDateFormat::managed:
        return time;
    case LogDateFormat::intune: {
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count() % 1000;
        std::array<char, 8> buffer{};
        // The remainder keeps the sign of a time before 1970, so 1000 is added to stay within
        // three digits: -250 becomes 750.
        std::snprintf(buffer.data(), buffer.size(), "%03d",
                      static_cast<int>(millis < 0 ? millis + 1000 : millis));
        return std::to_string(local.tm_year + 1900) + "-" + twoDigits(local.tm_mon + 1) + "-" +
               twoDigits(local.tm_mday) + " " + time + ":" + buffer.data();
    }
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace vestril::app
