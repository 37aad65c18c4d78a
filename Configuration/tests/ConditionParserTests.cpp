/*
 * Parses condition texts and pins down the results: the normalised text form, the variable names,
 * the flat list of elements, or the exact error message. The text form matters beyond display,
 * since parsing it again has to give an equal condition for texts that hold quotes. Further tests
 * compare paths through the parser that must agree, such as short and long inputs, ASCII and other
 * characters, and the standard name pattern with and without the regular expression engine. The
 * last ones feed very deep and very long inputs.
 */
#include "Configuration/Conditions/ComparisonOperator.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/ParsedCondition.h"
#include "Configuration/Conditions/VariableNamePattern.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {
namespace {

// Lets a test compare accepted and refused texts in one way: a condition that is wrongly accepted
// shows up as "parsed" in place of the expected message. Exceptions of other types pass through
// and fail the test.
std::string messageOfParsing(const std::string& text) {
    try {
        ParsedCondition::parse(text);
    } catch (const ConditionError& error) {
        return error.message();
    }
    return "parsed";
}

struct AcceptedCase {
    std::string condition;
    std::string textForm;
    // A set, so a name used twice counts once: X1 > X2 && X1 <= 3 gives X1 and X2.
    std::set<std::string> variables;
};

TEST(ConditionParsing, AcceptedConditionsGiveTheirTextFormAndVariables) {
    // The text form puts one space between elements but none inside brackets, and numbers gain a
    // decimal. So "  AGE\t>=\t40  " becomes "AGE >= 40.0", "( ( FLAG ) )" becomes "((FLAG))", and
    // "!" is followed by a space.
    const std::vector<AcceptedCase> cases{
        {"AGE > 40", "AGE > 40.0", {"AGE"}},
        {"  AGE\t>=\t40  ", "AGE >= 40.0", {"AGE"}},
        {"AGE == '42'", "AGE == '42'", {"AGE"}},
        // A text holding a single quote is written in double quotes, so it reads back whole.
        {"NAME == \"it's\"", "NAME == \"it's\"", {"NAME"}},
        {"XX == \"it' s\"", "XX == \"it' s\"", {"XX"}},
        {"NAME == 'say \"hi\"'", "NAME == 'say \"hi\"'", {"NAME"}},
        {"NAME != ''", "NAME != ''", {"NAME"}},
        {"NAME == 'two\nlines'", "NAME == 'two\nlines'", {"NAME"}},
        {"FLAG", "FLAG", {"FLAG"}},
        {"FLAG == true || FLAG != false", "FLAG == true || FLAG != false", {"FLAG"}},
        {"X1 > X2 && X1 <= 3", "X1 > X2 && X1 <= 3.0", {"X1", "X2"}},
        {"'admin' == ROLE", "'admin' == ROLE", {"ROLE"}},
        {"!AGE < 18", "! AGE < 18.0", {"AGE"}},
        {"(AGE > 40 && FLAG) || ROLE isIn 'admin, staff'",
         "(AGE > 40.0 && FLAG) || ROLE isIn 'admin, staff'",
         {"AGE", "FLAG", "ROLE"}},
        {"( ( FLAG ) )", "((FLAG))", {"FLAG"}},
        // A run of two brackets counts as two; an operand carries one closing bracket.
        {"((AGE > 40) )", "((AGE > 40.0))", {"AGE"}},
        {"a.b-c_d contains 'x'", "a.b-c_d contains 'x'", {"a.b-c_d"}},
        {"ROLE isIn'admin'", "ROLE isIn 'admin'", {"ROLE"}},
        {"NB hasPrefix 'a' || NB ~= 'b' || NB =~ 'c' || NB hasSuffix 'd' || NB <: 'e' || NB matches '^f$'",
         "NB hasPrefix 'a' || NB ~= 'b' || NB =~ 'c' || NB hasSuffix 'd' || NB <: 'e' || NB matches '^f$'",
         {"NB"}},
        // Keyword operators count only as whole words.
        {"isInstalled && containsX", "isInstalled && containsX", {"containsX", "isInstalled"}},
        // Numbers: shortest notation with at least one decimal.
        {"NB == 5", "NB == 5.0", {"NB"}},
        {"NB == 5.", "NB == 5.0", {"NB"}},
        {"NB == .25", "NB == 0.25", {"NB"}},
        {"NB == 0x10", "NB == 16.0", {"NB"}},
        {"NB == 1e3", "NB == 1000.0", {"NB"}},
        {"NB == 123456789.125", "NB == 123456789.125", {"NB"}},
        {"NB == 1e20", "NB == 1e+20", {"NB"}},
        {"NB == 0.00001", "NB == 1e-05", {"NB"}},
        {"NB == inf || NB == Infinity || NB == NaN", "NB == inf || NB == inf || NB == nan", {"NB"}},
        // How elements chain is checked on evaluation, not here.
        {"AGE > 40 &&", "AGE > 40.0 &&", {"AGE"}},
        // Text after the last token is not examined.
        {"AGE > 40 junk!", "AGE > 40.0", {"AGE"}},
    };
    for (const auto& c : cases) {
        // Adds the condition to each failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.condition);
        const ParsedCondition condition = ParsedCondition::parse(c.condition);
        EXPECT_EQ(condition.text(), c.textForm);
        EXPECT_EQ(condition.variables(), c.variables);
    }
}

// A short condition is scanned with its tables on the stack, a longer one with them on the heap:
// both sides of that length read alike, up to the closing quote and bracket at the very end.
TEST(ConditionParsing, ReadsAlikeOnEitherSideOfTheLengthOfItsStackTables) {
    for (std::size_t length = 150; length <= 170; ++length) {
        // The fixed parts take 12 characters, 10 before the run of x and 2 after it, so a length
        // of 150 leaves 138 for the run.
        const std::string condition = "(NAME == '" + std::string(length - 12, 'x') + "')";
        SCOPED_TRACE(condition.size());
        // Guards the arithmetic above; if the fixed parts change without the 12, the loop would
        // test other lengths than it claims.
        ASSERT_EQ(condition.size(), length);
        const ParsedCondition parsed = ParsedCondition::parse(condition);
        // The input is already in normal form, with single quotes and single spaces, so it must
        // come back unchanged.
        EXPECT_EQ(parsed.text(), condition);
        EXPECT_EQ(parsed.variables(), std::set<std::string>{"NAME"});
    }
}

TEST(ConditionParsing, ATextHoldingAQuoteIsWrittenSoThatItReadsBackWhole) {
    // The last text needs both kinds of quote in one condition, which shows that the quote is
    // chosen for each text separately: double quotes around a single quote, single quotes around a
    // double one.
    for (const std::string text :
         {"XX == \"it' s\"", "NAME == \"it's\"", "NAME == 'say \"hi\"'", "\"'\" == QUOTE || QUOTE == '\"'"}) {
        const ParsedCondition condition = ParsedCondition::parse(text);
        EXPECT_EQ(condition.text(), text);
        // Equal text alone would not show that the elements survived, so the parsed conditions are
        // compared as well.
        EXPECT_EQ(ParsedCondition::parse(condition.text()), condition) << text;
    }
}

struct RejectedCase {
    std::string condition;
    // Compared in full, including the quoted part that names the offending piece of the input.
    std::string message;
};

TEST(ConditionParsing, RejectedConditionsGiveTheExactMessage) {
    // Spaces and tabs around a stray piece are left out of the message, so "AGE > 40 \t@ \t&&
    // FLAG" reports only "@", while a line break between elements is itself reported. An input
    // with no recognisable element at all, such as "@@@", counts as empty. Brackets depend on
    // spacing: "((AGE > 40))" fails on "40)" because an operand gives up just one closing bracket,
    // whereas "((AGE > 40) )" is accepted above.
    const std::vector<RejectedCase> cases{
        {"", "The expression should not be empty."},
        {" \t ", "The expression should not be empty."},
        {"@@@", "The expression should not be empty."},
        {"AGE>40", "Incorrect element in the expression: \"AGE>\"."},
        {"AGE > -5", "Incorrect element in the expression: \"-\"."},
        {"AGE > 40\n&& FLAG", "Incorrect element in the expression: \"\n\"."},
        {"AGE > 40 \t@ \t&& FLAG", "Incorrect element in the expression: \"@\"."},
        {"é == 'x'", "Incorrect element in the expression: \"é\"."},
        {"A", "Invalid variable name or element: \"A\"."},
        {"A == 1", "Invalid variable name or element: \"A\"."},
        {"_AB == 1", "Invalid variable name or element: \"_AB\"."},
        {"1AB == 1", "Invalid variable name or element: \"1AB\"."},
        {"AGE > 4.0.1", "Invalid variable name or element: \"4.0.1\"."},
        {"AGE === 40", "Invalid variable name or element: \"===\"."},
        {"AGE > 40 & FLAG", "Invalid variable name or element: \"&\"."},
        {"((AGE > 40))", "Invalid variable name or element: \"40)\"."},
        {"(((AGE > 40) ) )", "Invalid variable name or element: \"((\"."},
        {"AGE > 40 && ()", "Invalid variable name or element: \"\"."},
        {"AGE > 40 )(", "Invalid variable name or element: \")(\"."},
        {"NAME == 'it's'", "Invalid string quotation: 'it's'."},
        {"NAME == \"say \"hi\"\"", "Invalid string quotation: \"say \"hi\"\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(messageOfParsing(c.condition), c.message);
    }
}

// A condition holding a character past ASCII is cut on its decoded characters, any other on its
// bytes: both give the same tokens, texts and messages.
TEST(ConditionParsing, ReadsAlikeWithOrWithoutCharactersPastAscii) {
    // The percent sign marks where characters past ASCII are put in later. Accepted and refused
    // conditions are mixed on purpose, so that texts and messages are both compared.
    const std::vector<std::string> conditions{
        "AGE > 40 && NAME == '%'",
        "(AGE > 40 && FLAG) || NAME isIn '%, b'",
        "NAME == \"it's %\"",
        "((NAME == '%') ) && AGE <= 3",
        "NAME == '%' junk!",
        "AGE>40 && NAME == '%'",
        "AGE > 40 \t@ \t&& NAME == '%'",
        "NAME == 'it's %'",
        "NAME == '%' && AGE > -5",
        "NAME == '%'\n&& FLAG",
    };
    // Gives the text form or the error message, so one comparison covers success and failure.
    const auto outcome = [](const std::string& text) {
        try {
            return ParsedCondition::parse(text).text();
        } catch (const ConditionError& error) {
            return error.message();
        }
    };
    const auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        // The search goes on behind the inserted text, so a replacement is not scanned again. The
        // searched text must not be empty, or the loop would never end.
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    for (const auto& condition : conditions) {
        SCOPED_TRACE(condition);
        // Each percent sign becomes two characters that take five bytes in UTF-8. Byte and
        // character positions therefore drift apart, and a cut made in the wrong unit would damage
        // the elements that follow.
        const std::string beyondAscii = replaced(condition, "%", "\u00e9\u4e2d");
        // The inserted characters are turned back first, so that the two outcomes can differ only
        // in how the text was cut.
        EXPECT_EQ(replaced(outcome(beyondAscii), "\u00e9\u4e2d", "%"), outcome(condition));
    }
}

TEST(ConditionParsing, ElementsKeepTheirKindsAndValues) {
    const auto condition = ParsedCondition::parse("!(X1 == 'a' || FLAG) && NB <= 2.5");
    using E = ConditionElement;
    // Elements form a flat list in reading order, with brackets kept as elements of their own and
    // no tree built. "!(" gives two elements, and the text a is held without its quotes.
    const std::vector<ConditionElement> expected{
        E::notOperator(),
        E::openingBracket(),
        E::variable("X1"),
        E::comparison(ComparisonOperator(ComparisonOperator::Kind::equal)),
        E::text("a"),
        E::orOperator(),
        E::variable("FLAG"),
        E::closingBracket(),
        E::andOperator(),
        E::variable("NB"),
        E::comparison(ComparisonOperator(ComparisonOperator::Kind::lessOrEqual)),
        E::number(2.5)};
    EXPECT_EQ(condition.elements(), expected);
    // A condition keeps the pattern it was parsed with; without one from the caller, that is the
    // standard pattern.
    EXPECT_EQ(condition.variableNamePattern().text(), "[a-zA-Z]{1}[a-zA-Z0-9_\\.-]+");
}

TEST(ConditionParsing, EqualConditionsCompareEqual) {
    // A floating-point NaN is not equal to itself, yet two conditions that hold one must be.
    // Spacing and the spelling of NaN do not count either.
    EXPECT_EQ(ParsedCondition::parse("NB == nan"), ParsedCondition::parse("NB  ==  NaN"));
    // The number 1 and the text '1' are different elements.
    EXPECT_FALSE(ParsedCondition::parse("NB == 1") == ParsedCondition::parse("NB == '1'"));
    // Both patterns accept AB and the elements are the same, so the pattern itself takes part in
    // the comparison.
    EXPECT_FALSE(ParsedCondition::parse("AB == 1") ==
                 ParsedCondition::parse("AB == 1", VariableNamePattern("[A-Z]+")));
}

TEST(ConditionOperators, HaveTheirTextAndKeywordFlag) {
    // The order is checked as well, since all() is compared index by index. The flag is true for
    // the operators written in letters.
    const std::vector<std::pair<std::string, bool>> expected{
        {"==", false}, {"!=", false},       {">", false},  {">=", false},      {"<", false},
        {"<=", false}, {"isIn", true},      {"<:", false}, {"contains", true}, {"matches", true},
        {"~=", false}, {"hasPrefix", true}, {"=~", false}, {"hasSuffix", true}};
    const auto& all = ComparisonOperator::all();
    // Stops the test on a size mismatch, before the loop could index past the end of either list.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].text(), expected[i].first);
        EXPECT_EQ(all[i].isKeyword(), expected[i].second) << expected[i].first;
        EXPECT_EQ(ComparisonOperator::fromText(expected[i].first), all[i]);
    }
    // Beginnings of longer operators are not operators. The single "!" is a separate kind of
    // element and no comparison.
    EXPECT_FALSE(ComparisonOperator::fromText("="));
    EXPECT_FALSE(ComparisonOperator::fromText("!"));
}

TEST(ConditionVariableNamePatterns, ACallerPatternDecidesWhatIsAName) {
    // Turns the standard rule around: A is a name here although the standard pattern refuses it,
    // and AB is none.
    const VariableNamePattern oneLetter("[A-Z]");
    const auto condition = ParsedCondition::parse("A == 1", oneLetter);
    EXPECT_EQ(condition.variables(), std::set<std::string>{"A"});
    EXPECT_EQ(condition.variableNamePattern(), oneLetter);
    EXPECT_THROW(ParsedCondition::parse("AB == 1", oneLetter), ConditionError);

    // The first leftmost match must cover the whole name.
    const VariableNamePattern alternatives("a|ab");
    EXPECT_NO_THROW(ParsedCondition::parse("a == 1", alternatives));
    // On "ab" the first alternative already matches "a", which covers one of two characters. The
    // second alternative would fit but is not taken, so the name is refused.
    try {
        ParsedCondition::parse("ab == 1", alternatives);
        FAIL() << "ab is no name for a|ab";
    } catch (const ConditionError& error) {
        EXPECT_EQ(error.message(), "Invalid variable name or element: \"ab\".");
    }

    // A malformed pattern is refused when it is constructed, before any condition is parsed with
    // it.
    EXPECT_THROW(VariableNamePattern("("), std::invalid_argument);
}

// The standard pattern is matched without the regular expression engine; the engine, given the
// same pattern in other words, must agree on every name.
TEST(ConditionVariableNamePatterns, TheStandardPatternMatchesAsTheEngineDoes) {
    const VariableNamePattern& standard = VariableNamePattern::standard();
    // The group leaves the set of matching names as it is but changes the pattern's text, so this
    // object goes through the engine.
    const VariableNamePattern engine("(?:" + std::string(VariableNamePattern::standardText) + ")");
    // The names sit around the borders of the pattern: empty, one character, a wrong first
    // character, a wrong last one, a line break at the end, characters past ASCII and a very long
    // name. The name with a zero byte is built with its length, because a plain literal would end
    // at that byte and leave just "A".
    for (const std::string& name : std::vector<std::string>{"AB",
                                                            "a1",
                                                            "HasVPN",
                                                            "A.b-c_d",
                                                            "Z9",
                                                            "A",
                                                            "a",
                                                            "",
                                                            "1A",
                                                            "_A",
                                                            ".A",
                                                            "-A",
                                                            "A B",
                                                            "A\n",
                                                            "A+",
                                                            "AB ",
                                                            " AB",
                                                            "Ab\u00e9",
                                                            "\u00e9A",
                                                            "A\u0301b",
                                                            std::string("A\0B", 3),
                                                            "A/B",
                                                            "A'",
                                                            "a--",
                                                            "a..",
                                                            std::string(5000, 'x')}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(standard.matchesEntirely(name), engine.matchesEntirely(name));
    }
    // Agreement alone would also hold if both sides gave the same wrong answer, so one accepted
    // and one refused name are fixed here.
    EXPECT_TRUE(standard.matchesEntirely("HasVPN"));
    EXPECT_FALSE(standard.matchesEntirely("A"));
}

TEST(ConditionParsingSafety, DeepNestingNeitherOverflowsNorFails) {
    // Deep enough that handling one bracket per nested call would be likely to exhaust the stack,
    // be it in parsing, evaluating or writing the text.
    constexpr std::size_t depth = 100000;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        // The spaces keep each bracket a run of its own; longer unbroken runs are refused by the
        // parser.
        text += "( ";
    }
    text += "FLAG";
    for (std::size_t i = 0; i < depth; ++i) {
        text += " )";
    }
    const auto condition = ParsedCondition::parse(text);
    // One element for each bracket and one for FLAG, 200001 in total.
    EXPECT_EQ(condition.elements().size(), 2 * depth + 1);
    // Variables are passed as texts, and "true" makes a bare variable hold.
    EXPECT_TRUE(condition.evaluate({{"FLAG", "true"}}));
    // The text form drops the spaces between brackets, so the expected text is built without them.
    std::string expected(depth, '(');
    expected.append("FLAG");
    expected.append(depth, ')');
    EXPECT_EQ(condition.text(), expected);
}

TEST(ConditionParsingSafety, LongUnbrokenRunsAreScannedInLinearTime) {
    // A scan that restarted inside every word or quote would take hours on these.
    std::string word(1'000'000, 'a');
    // The final character keeps the long word from being an element, so the scan has to give it
    // up. With no element left, the condition counts as empty.
    word.push_back('@');
    EXPECT_EQ(messageOfParsing(word), "The expression should not be empty.");
    std::string quotes;
    for (int i = 0; i < 200'000; ++i) {
        // Every quote could open a text that runs on to the end, which makes 200,000 possible
        // starting points in 400,000 characters.
        quotes += "'a";
    }
    // No time is measured here; a scan that restarts at each quote would show as a test that
    // hardly ends.
    EXPECT_EQ(messageOfParsing(quotes + "@"), "The expression should not be empty.");
}

} // namespace
} // namespace vestril::config
