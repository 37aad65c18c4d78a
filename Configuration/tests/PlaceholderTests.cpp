#include "Configuration/Coding/RegularExpression.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Placeholders.h"
#include "Configuration/Variables/Populatable.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vestril::config {
namespace {

// The filled text, or the message of the failure.
std::string outcomeOf(const std::string& text, const VariableValues& values) {
    try {
        return populated(text, values);
    } catch (const ExpressionError& error) {
        return "error: " + error.message();
    }
}

struct TextCase {
    std::string text;
    VariableValues values;
    std::set<std::string> names;
    std::string filled; // "error: " and the message for a failure
};

void expectOutcomes(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(populatableVariables(c.text), c.names) << c.text;
        EXPECT_EQ(outcomeOf(c.text, c.values), c.filled) << c.text;
    }
}

TEST(PlaceholderText, FindsNamesAndFills) {
    const std::vector<TextCase> cases{
        {"Hello ${USER_NAME}!", {{"USER_NAME", "Ada"}}, {"USER_NAME"}, "Hello Ada!"},
        {"a${A}b${B}c", {{"A", "1"}, {"B", "2"}}, {"A", "B"}, "a1b2c"},
        {"${A}${A}", {{"A", "xy"}}, {"A"}, "xyxy"},
        {"no placeholder", {}, {}, "no placeholder"},
        {"$ { } {$} $}{", {}, {}, "$ { } {$} $}{"},
        {"", {}, {}, ""},
        {"${}", {{"", "empty"}}, {""}, "empty"},
        {"${}", {{"A", "1"}}, {""}, "error: Use of undefined variable '' in condition [ ${} ]."},
        // Everything between the first "${" and the first "}" is the name.
        {"${a${b}}", {{"a${b", "V"}}, {"a${b"}, "V}"},
        {"${a${b}}",
         {{"b", "V"}},
         {"a${b"},
         "error: Use of undefined variable 'a${b' in condition [ ${a${b}} ]."},
        // Never closed: no placeholder, and none after it either.
        {"x ${A", {}, {}, "x ${A"},
        {"x ${A ${B", {}, {}, "x ${A ${B"},
        {"${A} and ${B", {{"A", "1"}}, {"A"}, "1 and ${B"},
        {"$${A}", {{"A", "v"}}, {"A"}, "$v"},
        {"${A}}", {{"A", "v"}}, {"A"}, "v}"},
        {"{${A}}", {{"A", "v"}}, {"A"}, "{v}"},
        // Names may hold blanks, line breaks, "$" and "{".
        {"${two words}|${line\nbreak}",
         {{"two words", "1"}, {"line\nbreak", "2"}},
         {"two words", "line\nbreak"},
         "1|2"},
        // Values are filled in turn; the inner failure names the inner value.
        {"${A}!", {{"A", "Hi ${B}"}, {"B", "Bob"}}, {"A"}, "Hi Bob!"},
        {"${A}!",
         {{"A", "Hi ${C}"}},
         {"A"},
         "error: Use of undefined variable 'C' in condition [ Hi ${C} ]."},
        // The output is not scanned again.
        {"${A}{B}", {{"A", "$"}}, {"A"}, "${B}"},
        {"${A}", {{"A", "${"}, {"B", "x"}}, {"A"}, "${"},
        // The leftmost missing name fails first, values depth first.
        {"${A}${B}",
         {{"A", "${C}"}},
         {"A", "B"},
         "error: Use of undefined variable 'C' in condition [ ${C} ]."},
        {"${A}${B}", {}, {"A", "B"}, "error: Use of undefined variable 'A' in condition [ ${A}${B} ]."},
        {"Hi ${A}", {}, {"A"}, "error: Use of undefined variable 'A' in condition [ Hi ${A} ]."},
        // Text around placeholders that is not ASCII stays whole.
        {"Grüße, ${NAME} 👋 ${ORT}…",
         {{"NAME", "Zoë"}, {"ORT", "東京"}},
         {"NAME", "ORT"},
         "Grüße, Zoë 👋 東京…"},
        {"${名前}さん", {{"名前", "山田"}}, {"名前"}, "山田さん"},
        {"${É}", {{"É", "é"}}, {"É"}, "é"},
    };
    expectOutcomes(cases);
}

TEST(PlaceholderText, FailureCarriesTheUndefinedVariableCase) {
    try {
        populated(std::string("x ${MISSING}"), VariableValues{});
        FAIL() << "no failure";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error, ExpressionError::undefinedVariable("MISSING", "x ${MISSING}"));
    }
}

TEST(PlaceholderText, SelfReferenceEndsWithTheRepeatedName) {
    const std::vector<TextCase> cases{
        {"${A}", {{"A", "x ${A}"}}, {"A"}, "error: Use of undefined variable 'A' in condition [ x ${A} ]."},
        {"${A}",
         {{"A", "${B}"}, {"B", "${C}"}, {"C", "<${A}>"}},
         {"A"},
         "error: Use of undefined variable 'A' in condition [ <${A}> ]."},
        {"${A}",
         {{"A", "${B}"}, {"B", "${B}"}},
         {"A"},
         "error: Use of undefined variable 'B' in condition [ ${B} ]."},
        // A name used twice side by side is no cycle.
        {"${A}", {{"A", "${B}${B}"}, {"B", "${C}-${C}"}, {"C", "c"}}, {"A"}, "c-cc-c"},
        // The text given is no variable: filling the value of A itself expands A once.
        {"x ${A}", {{"A", "x ${A}"}}, {"A"}, "error: Use of undefined variable 'A' in condition [ x ${A} ]."},
    };
    expectOutcomes(cases);
}

TEST(PlaceholderText, LongChainsAndRepeatedValuesStayCheap) {
    // A chain far deeper than a call stack would hold.
    VariableValues chain;
    constexpr int length = 100000;
    for (int index = 0; index < length; ++index)
        chain["V" + std::to_string(index)] = "${V" + std::to_string(index + 1) + "}";
    chain["V" + std::to_string(length)] = "end";
    EXPECT_EQ(populated(std::string("${V0}"), chain), "end");

    // Each level doubles the output: empty values are filled once each, not 2^60 times.
    VariableValues doubling;
    for (int index = 0; index < 60; ++index)
        doubling["D" + std::to_string(index)] =
            "${D" + std::to_string(index + 1) + "}${D" + std::to_string(index + 1) + "}";
    doubling["D60"] = "";
    EXPECT_EQ(populated(std::string("<${D0}>"), doubling), "<>");

    // With a value, the output would be 2^60 long: it stops instead of exhausting the memory.
    doubling["D60"] = "x";
    EXPECT_THROW(populated(std::string("${D0}"), doubling), std::length_error);
}

TEST(PlaceholderText, StripsDelimiters) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"${NAME}", "NAME"}, {"${}", ""},     {"NAME}", "NAME"}, {"${NAME", "NAME"},
        {"NAME", "NAME"},    {"${a}}", "a}"}, {"}", ""},         {"${", ""},
    };
    for (const auto& [placeholder, name] : cases)
        EXPECT_EQ(stripPlaceholderDelimiters(placeholder), name) << placeholder;
}

// The successive matches of a pattern, each search starting where the last match ended (one
// character further after an empty match).
std::vector<std::string> patternMatches(const Regex& pattern, const std::string& text) {
    std::vector<std::string> matches;
    std::size_t from = 0;
    while (true) {
        const auto match = pattern.firstMatch(text, from);
        EXPECT_TRUE(match) << text;
        if (!match || !*match)
            return matches;
        matches.push_back((*match)->text);
        from = (*match)->end;
        if ((*match)->begin == from) {
            if (from == text.size())
                return matches;
            do
                ++from;
            while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80);
        }
    }
}

TEST(PlaceholderText, ScannerFindsWhatThePatternsFind) {
    const std::optional<RegularExpression> namePattern =
        RegularExpression::compile(R"((?<=\$\{)[^\}]*(?=\}))");
    ASSERT_TRUE(namePattern);
    EXPECT_EQ(placeholderPattern().pattern(), R"(\$\{[^\}]*\})");
    const std::vector<std::string> texts{
        "",      "${}",    "${A}",       "a${A}b${B}c", "${a${b}}", "$${A}",
        "${A}}", "${A",    "${A ${B}",   "}${A}",       "${\n}",    "${é}${😀}x",
        "$ {A}", "${A}${", "x}${y}}${z", "${}${}",      "{${}$}",
    };
    for (const std::string& text : texts) {
        std::vector<std::string> scanned;
        std::vector<std::string> names;
        for (const PlaceholderRange& range : findPlaceholders(text)) {
            scanned.push_back(text.substr(range.begin, range.end - range.begin));
            names.push_back(stripPlaceholderDelimiters(scanned.back()));
        }
        EXPECT_EQ(scanned, patternMatches(placeholderPattern().regex(), text)) << text;
        EXPECT_EQ(names, patternMatches(namePattern->regex(), text)) << text;
    }
}

// The name pattern's look-behind sees a "${" at the end of a name found earlier and reports an
// extra empty name after it, one that filling never asks for. The names are those of the
// placeholders that filling finds.
TEST(PlaceholderText, ANameEndingWithAnOpeningGivesNoEmptyName) {
    const std::vector<TextCase> cases{
        {"${a${}", {{"a${", "v"}}, {"a${"}, "v"},
        {"${${${}}}", {{"${${", "v"}}, {"${${"}, "v}}"},
    };
    expectOutcomes(cases);
}

TEST(PlaceholderText, PatternIsCompiledOnceForAllThreads) {
    std::vector<const RegularExpression*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < seen.size(); ++index)
        threads.emplace_back([&seen, index] { seen[index] = &placeholderPattern(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const RegularExpression* pattern : seen)
        EXPECT_EQ(pattern, &placeholderPattern());
}

TEST(PlaceholderCollection, FillsEveryElementInOrder) {
    const std::vector<std::string> texts{"${A}", "x"};
    EXPECT_EQ(populatableVariables(texts), std::set<std::string>{"A"});
    EXPECT_EQ(populated(texts, {{"A", "1"}}), (std::vector<std::string>{"1", "x"}));
    try {
        populated(texts, {});
        FAIL() << "no failure";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error, ExpressionError::undefinedVariable("A", "${A}"));
    }

    // The first failing element ends the filling.
    const std::vector<std::string> twoMissing{"ok", "${B}", "${C}"};
    try {
        populated(twoMissing, {});
        FAIL() << "no failure";
    } catch (const ExpressionError& error) {
        EXPECT_EQ(error, ExpressionError::undefinedVariable("B", "${B}"));
    }

    EXPECT_EQ(populated(std::vector<std::string>{}, {}), std::vector<std::string>{});
    EXPECT_EQ(populatableVariables(std::vector<std::string>{}), std::set<std::string>{});

    const std::vector<std::vector<std::string>> nested{{"${A}", "${B}"}, {}, {"${C}"}};
    EXPECT_EQ(populatableVariables(nested), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(populated(nested, {{"A", "1"}, {"B", "2"}, {"C", "3"}}),
              (std::vector<std::vector<std::string>>{{"1", "2"}, {}, {"3"}}));
}

static_assert(Populatable<std::string>);
static_assert(Populatable<Url>);
static_assert(Populatable<std::vector<Url>>);
static_assert(!Populatable<std::optional<std::string>>);
static_assert(!Populatable<int>);
static_assert(!Populatable<std::vector<int>>);

} // namespace
} // namespace vestril::config
