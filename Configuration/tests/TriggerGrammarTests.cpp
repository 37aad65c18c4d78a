#include "ActionTestSupport.h"
#include "CodingTestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// A file whose second action set has these triggers: the first trigger stands at
// ActionSets[1].Triggers[0].
PlistValue rootWithSecondSetTriggers(const PlistValue& triggers) {
    const PlistValue first = actionSetOf({});
    const PlistValue second =
        dictionaryOf({{"Type", "Chained"}, {"Actions", arrayOf({})}, {"Triggers", triggers}});
    return dictionaryOf({{"ActionSets", arrayOf({first, second})}});
}

std::vector<ActionTrigger> triggersOf(const PlistValue& triggers) {
    return decodeMiniRoot(rootWithSecondSetTriggers(triggers)).actionSets->at(1).triggers->rawValue();
}

ActionTrigger triggerOf(const std::string& text) {
    return triggersOf(arrayOf({PlistValue(text)})).at(0);
}

// The case of a trigger and its payload text ("" for the four words).
struct Parsed {
    std::size_t caseIndex;
    std::string payload;
    friend bool operator==(const Parsed&, const Parsed&) = default;
    friend void PrintTo(const Parsed& parsed, std::ostream* out) {
        *out << "case " << parsed.caseIndex << " '" << parsed.payload << "'";
    }
};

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

constexpr std::size_t launch = 0, termination = 1, previousButtonClick = 2, nextButtonClick = 3,
                      variableUpdate = 4, appLaunch = 5, everySecond = 6, custom = 7;

struct AcceptedRow {
    std::string text;
    Parsed parsed;
    std::string textForm;
    friend void PrintTo(const AcceptedRow& row, std::ostream* out) { *out << row.text; }
};

class TriggerText : public testing::TestWithParam<AcceptedRow> {};

TEST_P(TriggerText, parsesToItsCaseAndPayloadAndHasItsTextForm) {
    const ActionTrigger trigger = triggerOf(GetParam().text);
    EXPECT_EQ(parsedOf(trigger), GetParam().parsed) << GetParam().text;
    EXPECT_EQ(trigger.description(), GetParam().textForm);
    EXPECT_EQ(ActionTrigger::encode(trigger, Encoder()), PlistValue(GetParam().textForm));
}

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

struct RefusedRow {
    PlistValue trigger;
    std::string message;
    friend void PrintTo(const RefusedRow& row, std::ostream* out) { *out << oneLine(row.trigger); }
};

class RefusedTrigger : public testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedTrigger, failsWithThePathOfTheTriggerValue) {
    EXPECT_EQ(miniRootErrorOf(rootWithSecondSetTriggers(arrayOf({"Launch", GetParam().trigger}))),
              GetParam().message);
}

const std::string wrongTrigger =
    "Wrong value for key 'Trigger' when decoding at 'ActionSets[1].Triggers[1]'.";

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

TEST(TriggerGrammar, triggersThatAreNoArrayFailAtTheKey) {
    EXPECT_EQ(miniRootErrorOf(rootWithSecondSetTriggers("Launch")),
              "Decoding error at 'ActionSets[1].Triggers'. The data couldn't be read because it isn't in the "
              "correct format.\nExpected type: array.");
}

TEST(TriggerGrammar, keepsTheTriggersInTheirOrder) {
    const auto triggers = triggersOf(arrayOf({"Custom(b)", "Launch", "Update(a)"}));
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[0].description(), "Custom(b)");
    EXPECT_EQ(triggers[1].description(), "Launch");
    EXPECT_EQ(triggers[2].description(), "Update(a)");
}

TEST(TriggerGrammar, equalityComparesCasesAndPayloadTextsExactly) {
    EXPECT_EQ(triggerOf(R"(AppLaunch(com\.example\..*))"), triggerOf(R"(AppLaunch(com\.example\..*))"));
    EXPECT_NE(triggerOf("AppLaunch(com.a)"), triggerOf("AppLaunch(com.b)"));
    EXPECT_NE(triggerOf("Every(5)"), triggerOf("Every(05)"));
    EXPECT_NE(triggerOf("Every(5)"), triggerOf("Every(5.0)"));
    EXPECT_NE(triggerOf("Update(x)"), triggerOf("Custom(x)"));
    EXPECT_EQ(triggerOf("OnUpdate(x)"), triggerOf("Update(x)"));
    EXPECT_NE(triggerOf("Launch"), triggerOf("Termination"));
}

} // namespace
} // namespace vestril::config::test
