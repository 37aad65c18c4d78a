/*
 * Runs tables of inputs through the helpers for dotted names, variable delimiters and whole-text
 * regular expression matches. The last test covers a pattern that backtracks too long, where the
 * answer and the log both matter.
 */
#include "Application/Extensions/RegexMatching.h"
#include "Application/Extensions/TextExtensions.h"
#include "Application/tests/LogRecorder.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

TEST(TextExtensionsTest, RemovesTheLastDotComponent) {
    // The text is cut at its last dot and the dot goes too, so "a..b" gives "a." and a trailing
    // dot is all that is lost. Without a dot nothing remains.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"com.corvane.vestril", "com.corvane"},
        {"Monitor.Application.", "Monitor.Application"},
        {"no dots", ""},
        {"", ""},
        {".", ""},
        {".hidden", ""},
        {"a..b", "a."},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(removingLastDotComponent(text), expected) << text;
    }
}

TEST(TextExtensionsTest, StripsOnePairOfVariableDelimiters) {
    // The opening "${" and the closing "}" are taken off independently and once each: "${${NAME}}"
    // keeps its inner pair, and "$NAME}" loses only the brace.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"${NAME}", "NAME"}, {"${NAME", "NAME"}, {"NAME}", "NAME"},   {"${${NAME}}", "${NAME}"},
        {"${}", ""},         {"NAME", "NAME"},   {"$NAME}", "$NAME"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(withoutVariableDelimiters(text), expected) << text;
    }
}

TEST(RegexMatchingTest, MatchesOnlyWhenTheFirstMatchCoversTheWholeText) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const std::vector<Case> cases{
        {"\\d+", "123a", false},
        {"\\d+", "123", true},
        {"\\d*", "", true},
        {"\\d*", "a1", false}, // the first match is the empty one at the start
        {"a|ab", "ab", false}, // the first match is "a"
        {"ab|a", "ab", true},
        {"[a-z]+@[a-z]+\\.[a-z]{2,}", "ada@example.org", true},
        {"com\\.corvane\\..*", "com.corvane.vestril", true},
        {"com\\.corvane\\..*", "org.com.corvane.vestril", false},
        {"é+", "ééé", true},
    };
    for (const Case& testCase : cases) {
        const auto expression = Regex::compile(testCase.pattern);
        ASSERT_TRUE(expression) << testCase.pattern;
        EXPECT_EQ(matchesEntirely(*expression, testCase.text), testCase.matches)
            << testCase.pattern << " on '" << testCase.text << "'";
    }
}

TEST(RegexMatchingTest, AMatchThatGivesUpIsNoMatchAndIsLoggedOnce) {
    const test::LogRecorder log;

    const auto runaway = Regex::compile("(a+)+$");
    ASSERT_TRUE(runaway);
    // The 40 letters can be split among the nested repeats in 2 to the power of 39 ways, and the
    // final "!" makes each fail. The expected log entry names the pattern but not the text.
    const std::string secret = std::string(40, 'a') + "!";
    EXPECT_FALSE(matchesEntirely(*runaway, secret));
    EXPECT_FALSE(matchesEntirely(*runaway, secret));
    EXPECT_EQ(log.entries(),
              (std::vector<test::LogRecorder::Entry>{{platform::LogLevel::warning,
                                                      "The regular expression '(a+)+$' took too long to "
                                                      "match and is taken as not matching"}}));
    EXPECT_TRUE(matchesEntirely(*runaway, "aaa")) << "the same pattern still matches what it can";
}

} // namespace
} // namespace vestril::app
