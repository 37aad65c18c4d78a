/*
 * Checks how trigger texts of a configuration become ActionTrigger values and how they are written
 * back. Most tests place the text in a small root dictionary and decode that root, so the path in
 * an error message is checked along with the value. Two tables of rows, accepted and refused,
 * drive the parameterised suites, and parsedOf reduces a trigger to a case index and a payload
 * that can be compared and printed. The last tests call the parse functions of ActionTrigger
 * directly, once against ICU's regular expressions as the reference and once on a very long text
 * under a time limit.
 */
#include "ActionTestSupport.h"
#include "CodingTestPrinters.h"

#include <gtest/gtest.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// A file whose second action set has these triggers: the first trigger stands at
// ActionSets[1].Triggers[0].
PlistValue rootWithSecondSetTriggers(const PlistValue& triggers) {
    // The empty first set pushes the triggers to set index 1, so a path that always named index 0
    // would not pass.
    const PlistValue first = actionSetOf({});
    const PlistValue second =
        dictionaryOf({{"Type", "Chained"}, {"Actions", arrayOf({})}, {"Triggers", triggers}});
    return dictionaryOf({{"ActionSets", arrayOf({first, second})}});
}

std::vector<ActionTrigger> triggersOf(const PlistValue& triggers) {
    return decodeMiniRoot(rootWithSecondSetTriggers(triggers)).actionSets->at(1).triggers->rawValue();
}

// Wraps the text in an array of one. If decoding gives no trigger, at(0) throws and the test fails
// instead of reading out of range.
ActionTrigger triggerOf(const std::string& text) {
    return triggersOf(arrayOf({PlistValue(text)})).at(0);
}

// The case of a trigger and its payload text ("" for the four words).
struct Parsed {
    // Position of the alternative in triggerCase(), compared with the index constants below.
    std::size_t caseIndex;
    std::string payload;
    friend bool operator==(const Parsed&, const Parsed&) = default;
    friend void PrintTo(const Parsed& parsed, std::ostream* out) {
        *out << "case " << parsed.caseIndex << " '" << parsed.payload << "'";
    }
};

// The four words match no branch and leave the payload empty, so only the case index tells them
// apart. For an AppLaunch the payload is the source text of its expression, which lets it be
// compared like the other payloads.
Parsed parsedOf(const ActionTrigger& trigger) {
    std::string payload;
    if (const auto* update = trigger.as<ActionTrigger::VariableUpdate>()) {
        payload = update->name;
    } else if (const auto* launch = trigger.as<ActionTrigger::AppLaunch>()) {
        payload = launch->expression.pattern();
    } else if (const auto* every = trigger.as<ActionTrigger::EverySecond>()) {
        payload = every->interval;
    } else if (const auto* custom = trigger.as<ActionTrigger::Custom>()) {
        payload = custom->name;
    }
    return {trigger.triggerCase().index(), payload};
}

// These numbers must follow the order of the alternatives behind triggerCase(). Reordering those
// without changing this list makes the rows fail.
constexpr std::size_t launch = 0, termination = 1, previousButtonClick = 2, nextButtonClick = 3,
                      variableUpdate = 4, appLaunch = 5, everySecond = 6, custom = 7;

// The text form has a field of its own because it can differ from the input: "OnUpdate(NAME)" is
// written back as "Update(NAME)".
struct AcceptedRow {
    std::string text;
    Parsed parsed;
    std::string textForm;
    friend void PrintTo(const AcceptedRow& row, std::ostream* out) { *out << row.text; }
};

class TriggerText : public testing::TestWithParam<AcceptedRow> {};

// Description and encoded value must both be the text form, built from case and payload and not
// from the input. "Custom(Update(x))" gives the payload "x)" and so is written as "Update(x))".
TEST_P(TriggerText, ParsesToItsCaseAndPayloadAndHasItsTextForm) {
    const ActionTrigger trigger = triggerOf(GetParam().text);
    EXPECT_EQ(parsedOf(trigger), GetParam().parsed) << GetParam().text;
    EXPECT_EQ(trigger.description(), GetParam().textForm);
    EXPECT_EQ(ActionTrigger::encode(trigger, Encoder()), PlistValue(GetParam().textForm));
}

// A payload needs at least one character with a closing parenthesis after it. In "Update())" the
// last parenthesis closes the form and the one before it is the payload, while "Update()" has
// nothing left for a payload and stands among the refused rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, TriggerText,
    testing::Values(AcceptedRow{"Launch", {launch, ""}, "Launch"},
                    AcceptedRow{"Termination", {termination, ""}, "Termination"},
                    AcceptedRow{"PreviousButtonClick", {previousButtonClick, ""}, "PreviousButtonClick"},
                    AcceptedRow{"NextButtonClick", {nextButtonClick, ""}, "NextButtonClick"},
                    AcceptedRow{"Update(NAME)", {variableUpdate, "NAME"}, "Update(NAME)"},
                    // Not anchored: text before the keyword is skipped.
                    AcceptedRow{"OnUpdate(NAME)", {variableUpdate, "NAME"}, "Update(NAME)"},
                    // Up to the last closing parenthesis of the line.
                    AcceptedRow{"Update(a)b)", {variableUpdate, "a)b"}, "Update(a)b)"},
                    AcceptedRow{"Update())", {variableUpdate, ")"}, "Update())"},
                    // The update form is tried before the custom one.
                    AcceptedRow{"Custom(Update(x))", {variableUpdate, "x)"}, "Update(x))"},
                    AcceptedRow{"Custom(NAME)", {custom, "NAME"}, "Custom(NAME)"},
                    AcceptedRow{R"(AppLaunch(com\.example\..*))",
                                {appLaunch, R"(com\.example\..*)"},
                                R"(AppLaunch(com\.example\..*))"},
                    // The interval is kept as written; what a non-number means is decided at run time.
                    AcceptedRow{"Every(5)", {everySecond, "5"}, "Every(5)"},
                    AcceptedRow{"Every(2.5)", {everySecond, "2.5"}, "Every(2.5)"},
                    AcceptedRow{"Every(abc)", {everySecond, "abc"}, "Every(abc)"},
                    AcceptedRow{"Every(-1)", {everySecond, "-1"}, "Every(-1)"}),
    rowName);

// The trigger is a PlistValue and not a string, so that a row can also hold a value of the wrong
// type, such as the number 5.
struct RefusedRow {
    PlistValue trigger;
    std::string message;
    friend void PrintTo(const RefusedRow& row, std::ostream* out) { *out << oneLine(row.trigger); }
};

class RefusedTrigger : public testing::TestWithParam<RefusedRow> {};

// A valid "Launch" comes first, so the refused value stands at index 1 and the message must say
// Triggers[1]. It also shows that one bad trigger fails the whole decoding, even beside a good
// one.
TEST_P(RefusedTrigger, FailsWithThePathOfTheTriggerValue) {
    EXPECT_EQ(miniRootErrorOf(rootWithSecondSetTriggers(arrayOf({"Launch", GetParam().trigger}))),
              GetParam().message);
}

const std::string wrongTrigger =
    "Wrong value for key 'Trigger' when decoding at 'ActionSets[1].Triggers[1]'.";

// The four words must match in full, so a lower-case letter or a trailing blank is refused.
// "AppLaunch([)" does fit the grammar, with the payload "[", and fails only as a regular
// expression, which is why it has its own message.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedTrigger,
    testing::Values(
        RefusedRow{"launch", wrongTrigger}, RefusedRow{"Launch ", wrongTrigger},
        RefusedRow{"Every()", wrongTrigger}, RefusedRow{"Update()", wrongTrigger},
        RefusedRow{"Launch(x)", wrongTrigger}, RefusedRow{"", wrongTrigger},
        // A payload never runs over a line break.
        RefusedRow{"Update(a\nb)", wrongTrigger},
        RefusedRow{"AppLaunch([)",
                   "The regular expression pattern '[' at 'ActionSets[1].Triggers[1]' is invalid."},
        RefusedRow{5, "Decoding error at 'ActionSets[1].Triggers[1]'. The data couldn't be read because it "
                      "isn't in the correct format.\nExpected type: string."}),
    rowName);

// The path ends at the key without an index, because the value fails before there is an element to
// point at.
TEST(TriggerGrammar, TriggersThatAreNoArrayFailAtTheKey) {
    EXPECT_EQ(miniRootErrorOf(rootWithSecondSetTriggers("Launch")),
              "Decoding error at 'ActionSets[1].Triggers'. The data couldn't be read because it isn't in the "
              "correct format.\nExpected type: array.");
}

TEST(TriggerGrammar, KeepsTheTriggersInTheirOrder) {
    const auto triggers = triggersOf(arrayOf({"Custom(b)", "Launch", "Update(a)"}));
    // ASSERT ends the test on a wrong count, so the indexing below stays in range.
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[0].description(), "Custom(b)");
    EXPECT_EQ(triggers[1].description(), "Launch");
    EXPECT_EQ(triggers[2].description(), "Update(a)");
}

// Payloads are compared as texts, not by what they mean: 5, 05 and 5.0 are the same number but
// three different triggers. A skipped prefix leaves no trace, so "OnUpdate(x)" equals "Update(x)".
TEST(TriggerGrammar, EqualityComparesCasesAndPayloadTextsExactly) {
    EXPECT_EQ(triggerOf(R"(AppLaunch(com\.example\..*))"), triggerOf(R"(AppLaunch(com\.example\..*))"));
    EXPECT_NE(triggerOf("AppLaunch(com.a)"), triggerOf("AppLaunch(com.b)"));
    EXPECT_NE(triggerOf("Every(5)"), triggerOf("Every(05)"));
    EXPECT_NE(triggerOf("Every(5)"), triggerOf("Every(5.0)"));
    EXPECT_NE(triggerOf("Update(x)"), triggerOf("Custom(x)"));
    EXPECT_EQ(triggerOf("OnUpdate(x)"), triggerOf("Update(x)"));
    EXPECT_NE(triggerOf("Launch"), triggerOf("Termination"));
}

// What the pattern "(?<=Keyword\().+(?=\))" finds first in the text, as a regular expression
// engine finds it: the reference the hand-written parse of the parameterised forms must give.
std::optional<std::string> firstPatternMatch(const std::string& keyword, const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    // The lookbehind and lookahead keep the keyword and the closing parenthesis out of the match,
    // so the whole match is the payload. The greedy part runs to the last closing parenthesis of
    // the line: "Custom(a))" gives "a)".
    const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8("(?<=" + keyword + "\\().+(?=\\))");
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, status));
    // The matcher refers to this string and does not copy it, so it has to be a named variable
    // that lives until the group is read.
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    if (U_FAILURE(status) || !matcher->find(status)) {
        return std::nullopt;
    }
    std::string found;
    matcher->group(status).toUTF8String(found);
    return found;
}

// The payload the parse gives for the keyword's form, when the text is of that form.
std::optional<std::string> parsedParameter(const std::string& keyword, const std::string& text) {
    // The path only serves error messages here.
    const auto trigger = ActionTrigger::parameterizedTrigger(text, "ActionSets[0].Triggers[0]");
    if (!trigger) {
        return std::nullopt;
    }
    const Parsed parsed = parsedOf(*trigger);
    // A keyword other than the three named ones counts as Every.
    const std::size_t expectedCase = keyword == "Update"      ? variableUpdate
                                     : keyword == "AppLaunch" ? appLaunch
                                     : keyword == "Custom"    ? custom
                                                              : everySecond;
    // A text can parse as another form than the one asked for, since the forms are tried in a
    // fixed order. That counts as no match for this keyword.
    if (parsed.caseIndex != expectedCase) {
        return std::nullopt;
    }
    return parsed.payload;
}

// Two rows show the difference: "xCustom(a) Custom(b)" gives "a) Custom(b", as the first opening
// reaches the last parenthesis of the line. In "Custom(a\nCustom(b)" the first opening meets the
// line break without a closing parenthesis, so the second one gives "b".
TEST(TriggerGrammar, ParametersAreWhatTheFormsPatternFindsFirst) {
    // Line terminators stop a parameter; a later opening or line may still give one.
    const std::vector<std::string> texts{
        "Custom(a)",
        "Custom()",
        "Custom())",
        "xCustom(a) Custom(b)",
        "Custom(a\nb)",
        "Custom(a\nCustom(b)",
        "Custom(\nCustom(b))c)",
        "Custom(a\r\nb)c)",
        "Custom(a\u2028b)",
        "Custom(a\u2029b) Custom(c)",
        "Custom(a\u0085b)",
        "Custom(a\vb)\fCustom(c)",
        "Custom(Custom(Custom(x",
        "Custom(Custom()",
        "Custom(é)ü)",
        "Custom(",
        ")Custom(",
        "Custom(\xF0\x9F\x98\x80)",
        "Custom(a)\n)",
        "Custom(a))\nCustom(b)",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(parsedParameter("Custom", text), firstPatternMatch("Custom", text)) << text;
        std::string update = text;
        // Runs every text a second time as an Update form. Both openings are seven characters
        // long, and the replacement holds no "Custom(", so searching on from the same position
        // still ends.
        for (std::size_t at = update.find("Custom("); at != std::string::npos;
             at = update.find("Custom(", at)) {
            update.replace(at, 7, "Update(");
        }
        EXPECT_EQ(parsedParameter("Update", update), firstPatternMatch("Update", update)) << update;
    }
}

TEST(TriggerGrammar, ALongTextIsRefusedAtOnce) {
    // Openings without a closing parenthesis: a backtracking match would try each against the rest.
    std::string text;
    // Each round adds 30 characters with four openings. The loop stops after 3823 rounds, at
    // 114690 characters and 15292 openings, enough for quadratic work to exceed the limit below.
    while (text.size() < 112 * 1024) {
        text += "Custom(Update(Every(AppLaunch(";
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(configurationErrorOf([&] { ActionTrigger::fromString(text, "ActionSets[0].Triggers[0]"); }),
              "Wrong value for key 'Trigger' when decoding at 'ActionSets[0].Triggers[0]'.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

} // namespace
} // namespace vestril::config::test
