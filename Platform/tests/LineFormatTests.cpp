#include "Platform/Logging/LineFormat.h"

#include <gtest/gtest.h>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;

// 2024-03-05 14:03:22.047 UTC; the test program runs with TZ=UTC.
const auto fixedTime = std::chrono::system_clock::time_point(1709647402s + 47ms);

LogRecord record(LogLevel level, std::string message, std::optional<std::string> context = std::nullopt) {
    return {level, std::move(message), std::move(context), fixedTime, {}, SourceLocation::current()};
}

TEST(LineFormatTest, RendersEachToken) {
    const LevelWords words{"V", "D", "I", "W", "E"};
    struct Case {
        const char* format;
        LogRecord record;
        const char* line;
    };
    const std::vector<Case> cases{
        {"[App] $DHH:mm:ss$d $L > $M $X", record(LogLevel::info, "hello"), "[App] 14:03:22 I > hello"},
        {"$DHH:mm:ss$d $L > $M $X", record(LogLevel::error, "failed", "  the cause \n"),
         "14:03:22 E > failed the cause"},
        {"$Dyyyy-MM-dd HH:mm:ss.SSS$d", record(LogLevel::debug, ""), "2024-03-05 14:03:22.047"},
        {"$Dyy/M/d H:m:s$d|$L", record(LogLevel::verbose, ""), "24/3/5 14:3:22|V"},
        // A message's inner line breaks stay; the ones ending the line go.
        {"$L $M $X", record(LogLevel::warning, "two\nlines\n\n"), "W two\nlines"},
        {"$L $M $X", record(LogLevel::warning, "with context\n", "ctx"), "W with context\n ctx"},
        {"$L $M $X", record(LogLevel::warning, "blank context", " \t "), "W blank context"},
        // Not a token: stands as written.
        {"$Q $ $$M", record(LogLevel::info, "m"), "$Q $ $m"},
        // A date without its closing token runs to the end.
        {"at $DHH:mm", record(LogLevel::info, "m"), "at 14:03"},
        {"", record(LogLevel::info, "m"), ""},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(LineFormat(testCase.format).render(testCase.record, words), testCase.line)
            << "format " << testCase.format;
    }
}

} // namespace
} // namespace vestril::platform
