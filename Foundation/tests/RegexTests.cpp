/*
 * Pins down how Regex answers: which patterns compile refuses, where a match lies in bytes, and
 * how giving up differs from finding nothing. firstMatch answers in two layers: the outer one
 * fails when the match gave up, the inner one is empty when nothing matched. matchesEntirely folds
 * this into an optional bool, where nullopt stands for giving up. ICU itself is the reference for
 * what counts as a valid pattern, and two tests match on copies of one Regex from several threads.
 */
#include "Foundation/Regex.h"

#include <gtest/gtest.h>
#include <unicode/regex.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vestril {
namespace {

TEST(Regex, CompileRefusesWhatIsNoPattern) {
    // In order: an unclosed group, an unclosed set, a quantifier with nothing to repeat, a range
    // whose minimum exceeds its maximum, and a lone backslash.
    for (const char* pattern : {"(unbalanced", "[a-", "*x", "a{2,1}", "\\"}) {
        EXPECT_FALSE(Regex::compile(pattern)) << pattern;
    }
    const auto regex = Regex::compile("^[A-Z]{2}\\d{4}$");
    ASSERT_TRUE(regex);
    EXPECT_EQ(regex->pattern(), "^[A-Z]{2}\\d{4}$");
}

// Made without ICU, compiled on the first match: a refused one is known only then, and gives up.
TEST(Regex, AnOwnPatternIsCompiledOnItsFirstMatch) {
    const Regex own = Regex::ownPattern(R"(.*Manager\+Logging \| (Error downloading|Error installing).*)");
    const auto match = own.firstMatch("x AppInstallManager+Logging | Error installing y");
    // Two checks for the two layers: the first rules out giving up, the second an absent match.
    // ASSERT leaves the test on failure, so the double dereference below is reached only with a
    // match in hand.
    ASSERT_TRUE(match);
    ASSERT_TRUE(*match);
    EXPECT_EQ((*match)->groups, (std::vector<std::optional<std::string>>{"Error installing"}));
    // Each `.*` may match nothing, so the middle part alone is still covered entirely.
    EXPECT_EQ(own.matchesEntirely("Manager+Logging | Error downloading"), true);

    const Regex refused = Regex::ownPattern("(unbalanced");
    EXPECT_EQ(refused.pattern(), "(unbalanced");
    EXPECT_FALSE(refused.firstMatch("(unbalanced"));
    EXPECT_FALSE(refused.matchAtStart("(unbalanced"));
    // nullopt and not false: a pattern that could not be compiled has not answered that the text
    // differs.
    EXPECT_EQ(refused.matchesEntirely("(unbalanced"), std::nullopt);
}

TEST(Regex, MatchesEntirelyOnlyWhenTheFirstMatchCoversTheText) {
    struct Case {
        const char* pattern;
        std::string text;
        bool matches;
    };
    // In "20x24" the first match is "20", two of five characters, so the answer is false. In
    // "x2024" the match runs to the end but starts at 1, which is no full cover either.
    const std::vector<Case> cases{
        {"[0-9]+", "2024", true},
        {"[0-9]+", "20x24", false},
        {"[0-9]+", "x2024", false},
        // The first leftmost match decides: "a" is found first and leaves "b" over.
        {"a|ab", "ab", false},
        {"ab|a", "ab", true},
        {"", "", true},
        {"", "x", false},
        {"caf\u00E9.", "caf\u00E9\U0001F600", true},
        {"(?i)CAF\u00C9", "caf\u00E9", true},
    };
    for (const Case& c : cases) {
        const auto regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex) << c.pattern;
        // Compared as an optional, so that a match that gave up cannot pass for an expected false.
        EXPECT_EQ(regex->matchesEntirely(c.text), std::optional<bool>(c.matches))
            << c.pattern << " on " << c.text;
    }
}

TEST(Regex, FirstMatchGivesItsBytesAndGroups) {
    struct Case {
        const char* what;
        const char* pattern;
        std::string text;
        std::size_t from;
        std::optional<RegexMatch> match;
    };
    using Groups = std::vector<std::optional<std::string>>;
    // Matches are half-open byte ranges: "12" in "ab12cd345" takes bytes 2 and 3, hence {2, 4}.
    // Before "xx" stand a character of two UTF-8 bytes and one of four, so it starts at byte 6,
    // although only three UTF-16 units precede it. The empty pattern could match at offsets 0 to 3
    // of "abc"; finding nothing at 4 is therefore due to the offset alone.
    const std::vector<Case> cases{
        {"the leftmost of two", "[0-9]+", "ab12cd345", 0, RegexMatch{2, 4, "12", {}}},
        {"searching on from an offset", "[0-9]+", "ab12cd345", 4, RegexMatch{6, 9, "345", {}}},
        {"offsets in bytes after a wide character", "x+", "\u00E9\U0001F600xx", 0,
         RegexMatch{6, 8, "xx", {}}},
        {"groups, one of which took no part", "(a)|(b)(c)?", "zb", 0,
         RegexMatch{1, 2, "b", Groups{std::nullopt, "b", std::nullopt}}},
        {"an empty group is no absent group", "(x*)y", "y", 0, RegexMatch{0, 1, "y", Groups{""}}},
        {"a look-behind sees the text before the offset", "(?<=\\$\\{)[^}]*", "${ab}", 2,
         RegexMatch{2, 4, "ab", {}}},
        {"an empty match at the end", "$", "abc", 3, RegexMatch{3, 3, "", {}}},
        {"no match", "[0-9]+", "abc", 0, std::nullopt},
        {"an offset past the end", "", "abc", 4, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex) << c.what;
        const auto found = regex->firstMatch(c.text, c.from);
        // Holds for the cases without a match too: they differ only in the inner optional, which
        // the next line compares.
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(*found, c.match) << c.what;
    }
}

// Nested quantifiers backtrack exponentially on a text that almost matches: the match gives up
// at the time limit instead of stalling its caller, and says so.
TEST(Regex, ARunawayMatchGivesUp) {
    const auto regex = Regex::compile("(a+)+b");
    ASSERT_TRUE(regex);
    // Forty letters can be shared out between the inner and the outer plus in 2^39 ways, and
    // without a "b" none of them succeeds.
    const std::string text(40, 'a');
    EXPECT_EQ(regex->matchesEntirely(text), std::nullopt);
    const auto found = regex->firstMatch(text);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), RegexGaveUp{});
    // The same pattern answers on a text that lets it finish.
    EXPECT_EQ(regex->matchesEntirely("aab"), std::optional<bool>(true));
}

TEST(Regex, CopiesMatchFromManyThreads) {
    const auto regex = Regex::compile("(\\w+)@(\\w+)");
    ASSERT_TRUE(regex);
    // Sized before the threads start and not resized while they hold a reference to it. Unlike
    // vector<bool>, its elements are separate objects, so each thread may write its own without a
    // lock.
    std::vector<std::optional<bool>> results(8);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < results.size(); ++index) {
        // The capture copies the Regex on this thread, before the new one runs. The index is
        // captured by value because the loop goes on changing it.
        threads.emplace_back([copy = *regex, &results, index] {
            const auto match = copy.firstMatch("mail ada@example now");
            results[index] = match && *match &&
                             (*match)->groups == std::vector<std::optional<std::string>>{"ada", "example"};
        });
    }
    // Joining makes the threads' writes visible to the checks below. It must also come before the
    // vector goes, since destroying a joinable thread terminates the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, std::optional<bool>(true));
    }
}

bool icuCompiles(const std::string& pattern) {
    // Must start as success: ICU functions return at once when handed a status that already holds
    // a failure.
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, parseError, status));
    return U_SUCCESS(status) && compiled;
}

// Simple patterns are compiled on their first match; every pattern the compile accepts, deferred
// or not, must be one ICU compiles, or a bad pattern would pass the configuration's decoding.
TEST(Regex, CompileAcceptsExactlyWhatIcuCompiles) {
    // Fragments instead of single characters let short random strings reach the awkward syntax
    // often: reversed bounds such as {3,1}, reversed ranges such as z-a, set operators, and
    // brackets that are never closed.
    const std::string pieces[] = {"a", "Z",  "0",   "9",   "-",   "_",     ".",     "^",    "$",      "*",
                                  "+", "?",  "{",   "}",   "{2}", "{1,3}", "{3,1}", "{2,}", "{1001}", "[",
                                  "]", "[^", "\\",  "\\d", "\\.", "\\q",   "(",     ")",    "|",      " ",
                                  "&", "#",  "z-a", "a-z", "&&",  ":",     "[:",    ":]",   "=",      "@",
                                  "'", "<",  "!",   ",",   "/",   ";",     "%",     "~"};
    // The fixed seed gives the same patterns on every run with the same standard library, so a
    // mismatch can be reproduced.
    std::mt19937 random(42);
    // Both bounds of the distribution are inclusive, hence the - 1.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 7);
    for (int round = 0; round < 20000; ++round) {
        std::string pattern;
        // The length is drawn once, in the initialiser; with at least one piece the pattern is
        // never empty.
        for (int count = length(random); count > 0; --count) {
            pattern += pieces[piece(random)];
        }
        ASSERT_EQ(Regex::compile(pattern).has_value(), icuCompiles(pattern)) << pattern;
    }
}

TEST(Regex, PatternsCompiledOnFirstMatchMatchAsWritten) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The pairs sit on either side of a limit: "twelve chars" has 12 characters and "eleven char"
    // 11, against a minimum of 12. In "1USER" a match exists but starts after the digit. The last
    // hyphen in [a-z-] is a literal one.
    const std::vector<Case> cases{
        {"[a-zA-Z]{1}[a-zA-Z0-9_\\.-]+", "USER_NAME.first-2", true},
        {"[a-zA-Z]{1}[a-zA-Z0-9_\\.-]+", "1USER", false},
        {"CV-[0-9]{6}", "CV-123456", true},
        {"CV-[0-9]{6}", "CV-12345", false},
        {".{12,}", "twelve chars", true},
        {".{12,}", "eleven char", false},
        {"^[^a-z]+$", "ABC 12", true},
        {"\\d+\\.\\d*", "3.", true},
        {"[a-z-]+", "a-b", true},
    };
    for (const Case& c : cases) {
        const auto regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex) << c.pattern;
        // A copy made before the first match shares the compiled pattern.
        const Regex copy = *regex;
        EXPECT_EQ(regex->matchesEntirely(c.text), std::optional<bool>(c.matches)) << c.pattern;
        EXPECT_EQ(copy.matchesEntirely(c.text), std::optional<bool>(c.matches)) << c.pattern;
    }
    std::vector<std::optional<bool>> results(8);
    // Nothing is matched on `shared` before the threads start, so a compile left to the first
    // match is raced for by all eight copies.
    const auto shared = Regex::compile("[A-Z]{2}\\d{4}");
    ASSERT_TRUE(shared);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < results.size(); ++index) {
        threads.emplace_back(
            [copy = *shared, &results, index] { results[index] = copy.matchesEntirely("AB1234"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, std::optional<bool>(true));
    }
}

} // namespace
} // namespace vestril
