/*
 * Checks how an action set is decoded from a property list, first alone at a button's path and
 * then as an entry of the root's "ActionSets" array. The first route calls ActionSetItem::decode
 * directly; the second goes through decodeMiniRoot, which opens a decoding session of its own and
 * reads "Triggers" as well. Failures are compared as whole messages, so the wording and the coding
 * path are both fixed here.
 */
#include "ActionTestSupport.h"
#include "CodingTestPrinters.h"
#include "DecodingMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace vestril::config::test {
namespace {

// A button's "OnClick" set, at the path of a button.
ActionSetItem decodeOnClick(const PlistValue& dictionary) {
    // Decoding starts at the set and not at the component, so the key is appended by hand. Without
    // it the messages would name the button instead of its set.
    const CodingPath path = appendingKey(componentPath(), "OnClick");
    return ActionSetItem::decode(Decoder(dictionary, path));
}

TEST(ActionSet, AChainedSetWithoutActionsTakesTheOtherDefaults) {
    // "Actions" is given but empty, which is accepted, while leaving the key out is an error. So
    // only the condition and the failure rule fall back to defaults here.
    const ActionSetItem set = decodeOnClick(dictionaryOf({{"Type", "Chained"}, {"Actions", arrayOf({})}}));
    EXPECT_EQ(set.type->rawValue(), ActionSetExecutionType::chained);
    EXPECT_TRUE(set.actions->rawValue().empty());
    EXPECT_FALSE(set.condition->rawValue().has_value());
    EXPECT_FALSE(set.continueAfterFailure->rawValue());
}

TEST(ActionSet, KeepsItsActionsInOrderWithItsConditionAndFailureRule) {
    const ActionSetItem set = decodeOnClick(
        dictionaryOf({{"Type", "Parallel"},
                      {"Condition", "ANSWER == \"yes\""},
                      {"ContinueAfterFailure", true},
                      {"Actions", arrayOf({dictionaryOf({{"Type", "LogoutUser"}}),
                                           dictionaryOf({{"Type", "Log"}, {"Message", "m"}})})}}));
    EXPECT_EQ(set.type->rawValue(), ActionSetExecutionType::parallel);
    // Stops the test on a wrong count, because indexing a shorter vector below would be undefined
    // behaviour.
    ASSERT_EQ(set.actions->rawValue().size(), 2u);
    EXPECT_EQ(set.actions->rawValue()[0].type(), ActionItemTypeIdentifier::logoutUser);
    EXPECT_EQ(set.actions->rawValue()[1].type(), ActionItemTypeIdentifier::log);
    // Only the bare name counts as a variable; the quoted "yes" is a text literal and must not
    // appear in the set.
    EXPECT_EQ(set.condition->rawValue()->variables(), std::set<std::string>{"ANSWER"});
    EXPECT_TRUE(set.continueAfterFailure->rawValue());
}

struct SetFailureRow {
    PlistValue set;
    std::string message;
    friend void PrintTo(const SetFailureRow& row, std::ostream* out) { *out << oneLine(row.set); }
};

class ActionSetFailure : public testing::TestWithParam<SetFailureRow> {};

TEST_P(ActionSetFailure, NamesTheSetOrItsKey) {
    // A missing key is reported at the path of the dictionary that lacks it, a value of the wrong
    // form at the path of the key itself.
    EXPECT_EQ(configurationErrorOf([&] { decodeOnClick(GetParam().set); }), GetParam().message);
}

// Must equal the path that decodeOnClick builds, so a change to componentPath() has to be repeated
// here.
const std::string onClickPath = "Slides[0].Containers[0].Components[1].OnClick";

// Values are not converted or matched loosely: "parallel" in lower case is no execution type, and
// the text "yes" is no bool. In the last row the first action is valid, so the index in Actions[1]
// shows that the path counts from zero and points at the failing action.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActionSetFailure,
    testing::Values(
        SetFailureRow{dictionaryOf({{"Actions", arrayOf({})}}),
                      "Missing required key 'Type' at '" + onClickPath + "'."},
        SetFailureRow{dictionaryOf({{"Type", "Chained"}}),
                      "Missing required key 'Actions' at '" + onClickPath + "'."},
        SetFailureRow{dictionaryOf({{"Type", "parallel"}, {"Actions", arrayOf({})}}),
                      "Decoding error at '" + onClickPath + ".Type'. " + wrongFormat +
                          "\nExpected type: string | Possible values: 'Parallel', 'Chained'."},
        SetFailureRow{
            dictionaryOf({{"Type", "Chained"}, {"Actions", arrayOf({})}, {"ContinueAfterFailure", "yes"}}),
            "Decoding error at '" + onClickPath + ".ContinueAfterFailure'. " + wrongFormat +
                "\nExpected type: bool."},
        SetFailureRow{dictionaryOf({{"Type", "Chained"}, {"Actions", dictionaryOf({})}}),
                      "Decoding error at '" + onClickPath + ".Actions'. " + wrongFormat +
                          "\nExpected type: array."},
        SetFailureRow{dictionaryOf({{"Type", "Chained"},
                                    {"Actions", arrayOf({dictionaryOf({{"Type", "LogoutUser"}}),
                                                         dictionaryOf({{"Type", "ExecuteCommand"}})})}}),
                      "Missing required key 'Command' at '" + onClickPath + ".Actions[1]'."}),
    rowName);

TEST(TriggeredActionSet, NeedsItsTriggersAndMayHaveNone) {
    // Placed second, after a valid set, so that the expected index 1 proves the path follows the
    // failing entry.
    const PlistValue withoutTriggers = dictionaryOf({{"Type", "Parallel"}, {"Actions", arrayOf({})}});
    EXPECT_EQ(miniRootErrorOf(dictionaryOf({{"ActionSets", arrayOf({actionSetOf({}), withoutTriggers})}})),
              "Missing required key 'Triggers' at 'ActionSets[1]'.");

    // Plain auto moves the sets out of the temporary MiniRoot, so they can still be read after the
    // statement and its session have ended.
    const auto sets =
        decodeMiniRoot(dictionaryOf({{"ActionSets", arrayOf({dictionaryOf({{"Type", "Parallel"},
                                                                           {"Actions", arrayOf({})},
                                                                           {"Triggers", arrayOf({})}})})}}))
            .actionSets;
    ASSERT_EQ(sets->size(), 1u);
    EXPECT_TRUE(sets->at(0).triggers->rawValue().empty());
}

TEST(TriggeredActionSet, AnActionsFailureNamesItsPositionInTheRootArray) {
    // Two actions are bad: the one at index 1 lacks its message and the one at index 2 has an
    // unknown type. Only the first is reported, so decoding goes in array order and stops at the
    // first failure.
    const PlistValue set =
        actionSetOf({dictionaryOf({{"Type", "LogoutUser"}}), dictionaryOf({{"Type", "Log"}}),
                     dictionaryOf({{"Type", "Unknown"}})});
    EXPECT_EQ(miniRootErrorOf(dictionaryOf({{"ActionSets", arrayOf({set})}})),
              "Missing required key 'Message' at 'ActionSets[0].Actions[1]'.");
}

TEST(ActionSetTypeText, NamesTheItemType) {
    EXPECT_EQ(plistTypeDescription<ActionSetItem>(), "ActionSetItem (dictionary)");
    EXPECT_EQ(plistTypeDescription<TriggeredActionSetItem>(), "TriggeredActionSetItem (dictionary)");
    // An entry that is no dictionary is blamed on the whole array, with the array as expected type
    // and no index in the path, unlike a failure inside an entry.
    EXPECT_EQ(configurationErrorOf([] {
                  decodeMiniRoot(dictionaryOf({{"ActionSets", arrayOf({"Launch"})}}));
              }),
              "Decoding error at 'ActionSets'. " + wrongFormat + "\nExpected type: array.");
}

} // namespace
} // namespace vestril::config::test
