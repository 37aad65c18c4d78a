/*
 * Checks how the action dictionaries of a configuration decode into typed action items, and the
 * exact error text they give when they cannot. Tables of small dictionaries feed the tests: a good
 * one goes through decodeAction and its fields are compared, a bad one goes through
 * secondActionErrorOf, which yields the message for an action at index 1 of the first action set.
 * Later parts decode whole roots, to see which variables an action declares and how a slide index
 * is held against the number of slides. That number comes from the current decoding session, so
 * the last navigation tests open sessions by hand. Messages are compared in full, so a change of
 * wording, order or path breaks them.
 */
#include "ActionTestSupport.h"
#include "CodingTestPrinters.h"
#include "Configuration/Sections/WindowSection.h"
#include "DecodingMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// The names are part of the expected text, in this order. A new or renamed kind needs a change
// here, in kindRows and in the count of 19 checked further down.
const std::string kindError =
    "Decoding error at 'ActionSets[0].Actions[1]'. Missing required key 'Type' or wrong value. "
    "Expected type: string | Possible values: 'Log', 'SaveInputs', 'SendRequest', 'DisplayAlert', "
    "'ExecuteCommand', 'ExecuteScript', 'ExecuteJamfPolicy', 'RestartComputer', 'ShutdownComputer', "
    "'AsleepComputer', 'LogoutUser', 'PlaySound', 'TerminateApp', 'CopyToClipboard', 'OpenWindow', "
    "'CloseOpenedWindow', 'NavigateToSlide', 'DisplayNotification', 'UpdateVariable'.";

class ActionKindError : public testing::TestWithParam<PlistParam> {};

// A bad kind is reported at the action itself, Actions[1], and not at its Type key, whether the
// key is absent or has a value that matches no kind.
TEST_P(ActionKindError, ListsTheNineteenKindsAtTheActionsPath) {
    EXPECT_EQ(secondActionErrorOf(GetParam().value), kindError);
}

// The rows cover a missing key, a wrong case ('log'), near misses ('SaveInput',
// 'CloseOpenWindow'), a trailing space, a number and an array. All share one message, which shows
// that names are matched exactly, with no trimming and no conversion.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActionKindError,
    testing::Values(dictionaryOf({{"Message", "no type"}}), dictionaryOf({{"Type", "log"}, {"Message", "m"}}),
                    dictionaryOf({{"Type", "SaveInput"}}), dictionaryOf({{"Type", "CloseOpenWindow"}}),
                    dictionaryOf({{"Type", "Log "}, {"Message", "m"}}), dictionaryOf({{"Type", 3}}),
                    dictionaryOf({{"Type", arrayOf({"Log"})}})),
    rowName);

// A plain string in place of the action is blamed on the whole array: the path stops at Actions,
// without the index [1], and the expected type is array.
TEST(ActionKind, AnActionThatIsNoDictionaryFailsAtTheActionsArray) {
    EXPECT_EQ(secondActionErrorOf("Log"),
              "Decoding error at 'ActionSets[0].Actions'. " + wrongFormat + "\nExpected type: array.");
}

// The smallest dictionary of each kind, with the keys that must be present.
struct KindRow {
    // The type that decoding the dictionary must give.
    ActionItemTypeIdentifier type;
    PlistValue dictionary;
    // Left empty for NavigateToSlide, although it needs one of two keys: neither Index nor Offset
    // is required by itself, and leaving out both gives another message, tested with the
    // navigation rows.
    std::vector<std::string> requiredKeys;
};

// An empty Containers array is enough for a slide to decode, which keeps the OpenWindow rows
// short.
PlistValue slide() {
    return dictionaryOf({{"Containers", arrayOf({})}});
}

// Mixes a whole number and a fraction on purpose of coverage: both must be accepted as lengths,
// and 400.5 is read back unrounded in the defaults test.
PlistValue size() {
    return dictionaryOf({{"Height", 300}, {"Width", 400.5}});
}

using T = ActionItemTypeIdentifier;

const std::vector<KindRow>& kindRows() {
    // Built once, on the first call, and shared by the tests that loop over it, so the returned
    // reference stays valid. Empty strings stand in several required keys because presence is what
    // counts, not content. NavigateToSlide uses Offset, which needs no slides to be valid, and
    // UpdateVariable uses a name that is not a built-in placeholder, since those are refused.
    static const std::vector<KindRow> rows{
        {T::log, dictionaryOf({{"Type", "Log"}, {"Message", ""}}), {"Message"}},
        {T::saveInputs, dictionaryOf({{"Type", "SaveInputs"}}), {}},
        {T::sendRequest, dictionaryOf({{"Type", "SendRequest"}}), {}},
        {T::displayAlert,
         dictionaryOf({{"Type", "DisplayAlert"}, {"Title", ""}, {"Message", ""}, {"Style", "Critical"}}),
         {"Title", "Message", "Style"}},
        {T::executeCommand, dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", ""}}), {"Command"}},
        {T::executeScript,
         dictionaryOf({{"Type", "ExecuteScript"}, {"ScriptPath", "/tmp/s.sh"}}),
         {"ScriptPath"}},
        {T::executeJamfPolicy, dictionaryOf({{"Type", "ExecuteJamfPolicy"}, {"Name", "enrol"}}), {"Name"}},
        {T::restartComputer, dictionaryOf({{"Type", "RestartComputer"}}), {}},
        {T::shutdownComputer, dictionaryOf({{"Type", "ShutdownComputer"}}), {}},
        {T::asleepComputer, dictionaryOf({{"Type", "AsleepComputer"}}), {}},
        {T::logoutUser, dictionaryOf({{"Type", "LogoutUser"}}), {}},
        {T::playSound,
         dictionaryOf({{"Type", "PlaySound"}, {"SoundNameOrFilePath", ""}}),
         {"SoundNameOrFilePath"}},
        {T::terminateApp, dictionaryOf({{"Type", "TerminateApp"}}), {}},
        {T::copyToClipboard, dictionaryOf({{"Type", "CopyToClipboard"}, {"Text", ""}}), {"Text"}},
        {T::openWindow,
         dictionaryOf({{"Type", "OpenWindow"}, {"Slide", slide()}, {"Size", size()}}),
         {"Slide", "Size"}},
        {T::closeOpenedWindow, dictionaryOf({{"Type", "CloseOpenedWindow"}}), {}},
        {T::navigateToSlide, dictionaryOf({{"Type", "NavigateToSlide"}, {"Offset", 1}}), {}},
        {T::displayNotification, dictionaryOf({{"Type", "DisplayNotification"}, {"Title", ""}}), {"Title"}},
        {T::updateVariable,
         dictionaryOf({{"Type", "UpdateVariable"}, {"Variable", "MY_VAR"}, {"NewValue", ""}}),
         {"Variable", "NewValue"}},
    };
    return rows;
}

// Builds a new dictionary from all entries but the given one and leaves the argument as it was.
// The argument must hold a dictionary, because the result of asDictionary is dereferenced without
// a check. A key that is not there simply gives an equal copy.
PlistValue without(const PlistValue& dictionary, const std::string& key) {
    PlistDictionary result;
    for (const auto& [entryKey, value] : *dictionary.asDictionary()) {
        if (entryKey != key) {
            result.insertOrAssign(entryKey, value);
        }
    }
    return PlistValue(result);
}

// Works on a copy, so the shared rows of kindRows are not changed. An existing key gets the new
// value, a new key is added. The first argument must hold a dictionary.
PlistValue with(const PlistValue& dictionary, const std::string& key, const PlistValue& value) {
    PlistDictionary result = *dictionary.asDictionary();
    result.insertOrAssign(key, value);
    return PlistValue(result);
}

TEST(ActionKind, EveryKindDecodesFromItsSmallestDictionaryWhoseOtherKeysAreIgnored) {
    // Stops the test at once if a row is missing; without it the loop would pass while leaving a
    // kind untested.
    ASSERT_EQ(kindRows().size(), 19u);
    for (const auto& row : kindRows()) {
        // The extra key 'Unknown' must not make decoding fail.
        const ActionItem action = decodeAction(with(row.dictionary, "Unknown", 1));
        EXPECT_EQ(action.type(), row.type) << xmlOf(row.dictionary);
        // The condition field exists even when the dictionary has no Condition key; its raw value
        // is then empty.
        EXPECT_FALSE(action.item().condition->rawValue().has_value());
        // The type tag and the stored payload could disagree, so this compares them: the tag's
        // text plus ' (dictionary)' must equal the type description of whichever payload the visit
        // finds.
        EXPECT_EQ(
            std::string(rawText(action.type())) + " (dictionary)",
            std::visit(
                [](const auto& payload) { return plistTypeDescription<std::decay_t<decltype(payload)>>(); },
                action.kind()));
    }
}

TEST(ActionKind, EveryRequiredKeyMustBePresentAlthoughItHasADefault) {
    for (const auto& row : kindRows()) {
        for (const auto& key : row.requiredKeys) {
            // Only one key is taken away at a time, so the message must name that key. For
            // DisplayAlert this gives three checks, without Title, without Message and without
            // Style. The path is that of the action, as the key itself does not exist.
            EXPECT_EQ(secondActionErrorOf(without(row.dictionary, key)),
                      "Missing required key '" + key + "' at '" + secondActionPath + "'.")
                << xmlOf(row.dictionary);
        }
    }
}

// UNDEFINED_NAME is declared nowhere, yet decoding succeeds and merely collects it. The set holds
// that one name and not the quoted "yes", which is a literal.
TEST(ActionKind, AConditionIsParsedButItsNamesAreNotCheckedWhileDecoding) {
    const ActionItem action =
        decodeAction(dictionaryOf({{"Type", "LogoutUser"}, {"Condition", "UNDEFINED_NAME == \"yes\""}}));
    ASSERT_TRUE(action.item().condition->rawValue().has_value());
    EXPECT_EQ(action.item().condition->rawValue()->variables(), std::set<std::string>{"UNDEFINED_NAME"});
}

struct WrongValueRow {
    PlistValue action;
    std::string message;
    // GoogleTest finds this friend by argument-dependent lookup and uses it to print the
    // parameter, giving one line of the dictionary in place of raw bytes.
    friend void PrintTo(const WrongValueRow& row, std::ostream* out) { *out << oneLine(row.action); }
};

class ActionWrongValue : public testing::TestWithParam<WrongValueRow> {};

// Here the kind is valid and one of its keys is not, so the path goes past the action down to the
// key.
TEST_P(ActionWrongValue, FailsAtTheKeysPathWithItsTypeText) {
    EXPECT_EQ(secondActionErrorOf(GetParam().action), GetParam().message);
}

// Ends after the dot with the quote still open. A row adds the key and closes it: at + "Style'. "
// gives the path 'ActionSets[0].Actions[1].Style'.
const std::string at = "Decoding error at 'ActionSets[0].Actions[1].";

// Some rows fix more than a type text. A wrong element in Arguments, the 2 after "-v", is reported
// at the array and not at its index, whereas a notification button without Trigger is reported at
// its own index, Actions[1].Actions[1]. The Log row with both Message 1 and Condition 2 expects
// the Condition error, so the condition is reported ahead of the kind's own key. In 'D == 1' the
// condition is a string, but its content is rejected.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActionWrongValue,
    testing::Values(
        WrongValueRow{
            dictionaryOf({{"Type", "DisplayAlert"}, {"Title", "t"}, {"Message", "m"}, {"Style", "warning"}}),
            at + "Style'. " + wrongFormat +
                "\nExpected type: string | Possible values: 'Informational', 'Warning', 'Critical'."},
        WrongValueRow{
            dictionaryOf({{"Type", "ExecuteScript"}, {"ScriptPath", "s"}, {"Arguments", arrayOf({"-v", 2})}}),
            at + "Arguments'. " + wrongFormat + "\nExpected type: array."},
        WrongValueRow{dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", 5}}),
                      at + "Command'. " + wrongFormat + "\nExpected type: string."},
        WrongValueRow{dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", "c"}, {"Variable", true}}),
                      at + "Variable'. " + wrongFormat + "\nExpected type: string."},
        WrongValueRow{dictionaryOf({{"Type", "CopyToClipboard"}, {"Text", "t"}, {"Log", "yes"}}),
                      at + "Log'. " + wrongFormat + "\nExpected type: bool."},
        WrongValueRow{dictionaryOf({{"Type", "DisplayAlert"},
                                    {"Title", "t"},
                                    {"Message", "m"},
                                    {"Style", "Warning"},
                                    {"ButtonsText", dictionaryOf({})}}),
                      at + "ButtonsText'. " + wrongFormat + "\nExpected type: array."},
        WrongValueRow{dictionaryOf({{"Type", "Log"}, {"Message", 1}, {"Condition", 2}}),
                      at + "Condition'. " + wrongFormat + "\nExpected type: string."},
        WrongValueRow{dictionaryOf({{"Type", "Log"}, {"Message", "m"}, {"Condition", "D == 1"}}),
                      at + "Condition'. Invalid variable name or element: \"D\".\nExpected type: string."},
        WrongValueRow{dictionaryOf({{"Type", "OpenWindow"}, {"Slide", "Welcome"}, {"Size", size()}}),
                      at + "Slide'. " + wrongFormat + "\nExpected type: SlideItem (dictionary)."},
        WrongValueRow{dictionaryOf({{"Type", "OpenWindow"},
                                    {"Slide", slide()},
                                    {"Size", dictionaryOf({{"Height", 1}})}}),
                      "Missing required key 'Width' at 'ActionSets[0].Actions[1].Size'."},
        WrongValueRow{dictionaryOf({{"Type", "DisplayNotification"},
                                    {"Title", "t"},
                                    {"Actions", arrayOf({dictionaryOf({{"Title", "a"}, {"Trigger", "A"}}),
                                                         dictionaryOf({{"Title", "b"}})})}}),
                      "Missing required key 'Trigger' at 'ActionSets[0].Actions[1].Actions[1]'."}),
    rowName);

// Each action is given its required keys alone, so what is read back is the default. The
// clipboard's Log is also set to false once, to show that the default of true can be overridden.
TEST(ActionKind, OptionalKeysKeepTheirDefaults) {
    const auto clipboard = decodeAction(dictionaryOf({{"Type", "CopyToClipboard"}, {"Text", "t"}}));
    EXPECT_TRUE(clipboard.as<ActionItem::CopyToClipboard>()->log->rawValue());
    const auto quietClipboard =
        decodeAction(dictionaryOf({{"Type", "CopyToClipboard"}, {"Text", "t"}, {"Log", false}}));
    EXPECT_FALSE(quietClipboard.as<ActionItem::CopyToClipboard>()->log->rawValue());

    const auto notification =
        decodeAction(dictionaryOf({{"Type", "DisplayNotification"}, {"Title", "Done"}}));
    const auto* shown = notification.as<ActionItem::DisplayNotification>();
    EXPECT_EQ(shown->body->rawValue(), std::nullopt);
    EXPECT_EQ(shown->soundName->rawValue(), std::nullopt);
    EXPECT_TRUE(shown->actions->rawValue().empty());

    const auto script = decodeAction(dictionaryOf({{"Type", "ExecuteScript"}, {"ScriptPath", "/s"}}));
    EXPECT_TRUE(script.as<ActionItem::ExecuteScript>()->arguments->rawValue().empty());

    const auto window =
        decodeAction(dictionaryOf({{"Type", "OpenWindow"}, {"Slide", slide()}, {"Size", size()}}));
    const auto* opened = window.as<ActionItem::OpenWindow>();
    EXPECT_TRUE(opened->isClosable->rawValue());
    EXPECT_TRUE(opened->isMovable->rawValue());
    // The default reaches into a nested item: no Position key is given, yet a position with
    // padding 20 is there.
    EXPECT_EQ(opened->position->rawValue().padding->rawValue(), 20.0);
    EXPECT_EQ(opened->size->rawValue().width->rawValue(), 400.5);
}

// Decoding does not substitute placeholders: '${USER_NAME}' comes back literally.
TEST(ActionKind, GivenValuesAreKeptAsWritten) {
    const auto alert = decodeAction(dictionaryOf({{"Type", "DisplayAlert"},
                                                  {"Title", "Hello ${USER_NAME}"},
                                                  {"Message", "m"},
                                                  {"Style", "Warning"},
                                                  {"ButtonsText", arrayOf({"OK", "Later"})},
                                                  {"IconPath", "/tmp/icon.png"}}));
    const auto* shown = alert.as<ActionItem::DisplayAlert>();
    EXPECT_EQ(shown->title->rawValue(), "Hello ${USER_NAME}");
    EXPECT_EQ(shown->style->rawValue(), DisplayAlertStyle::warning);
    EXPECT_EQ(shown->buttonsTitle->rawValue(), (std::vector<std::string>{"OK", "Later"}));
    EXPECT_EQ(shown->iconURL->rawValue()->path(), "/tmp/icon.png");

    const auto notification = decodeAction(
        dictionaryOf({{"Type", "DisplayNotification"},
                      {"Title", "t"},
                      {"Actions", arrayOf({dictionaryOf({{"Title", "Open"}, {"Trigger", "OPEN"}}),
                                           dictionaryOf({{"Title", "Again"}, {"Trigger", "OPEN"}})})}}));
    // Both buttons use the trigger 'OPEN'. Duplicates are accepted and both are kept in their
    // order, so the second one still has its own title.
    const auto& buttons = notification.as<ActionItem::DisplayNotification>()->actions->rawValue();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1].title->rawValue(), "Again");
    EXPECT_EQ(buttons[1].trigger->rawValue(), "OPEN");
}

// What each action declares, at the action's own path.
struct DeclaredRow {
    PlistValue action;
    // Compared as a whole list, so an unexpected extra declaration fails the row too. An empty
    // list means the action declares nothing.
    std::vector<Declared> declared;
    friend void PrintTo(const DeclaredRow& row, std::ostream* out) { *out << oneLine(row.action); }
};

class ActionDeclaredVariables : public testing::TestWithParam<DeclaredRow> {};

// The Log action in front declares nothing and pushes the tested action to index 1. The expected
// path then proves that the real index is used, not a constant 0.
TEST_P(ActionDeclaredVariables, AreRegisteredWithTheActionsPath) {
    const PlistValue log = dictionaryOf({{"Type", "Log"}, {"Message", "first"}});
    EXPECT_EQ(decodeMiniRoot(rootWithActions({log, GetParam().action})).declared, GetParam().declared);
}

// Commands, scripts and alerts declare a name only when they have a Variable key, as the rows
// without it show; an update action has to have one.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActionDeclaredVariables,
    testing::Values(
        DeclaredRow{dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", "id"}, {"Variable", "OUTPUT"}}),
                    {{"OUTPUT", secondActionPath}}},
        DeclaredRow{dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", "id"}}), {}},
        // Unlike the update action, a command may name a built-in placeholder.
        DeclaredRow{dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", "id"}, {"Variable", "USER_NAME"}}),
                    {{"USER_NAME", secondActionPath}}},
        DeclaredRow{
            dictionaryOf({{"Type", "ExecuteScript"}, {"ScriptPath", "/s"}, {"Variable", "SCRIPT_OUT"}}),
            {{"SCRIPT_OUT", secondActionPath}}},
        DeclaredRow{dictionaryOf({{"Type", "DisplayAlert"},
                                  {"Title", "t"},
                                  {"Message", "m"},
                                  {"Style", "Informational"},
                                  {"Variable", "CHOICE"}}),
                    {{"CHOICE", secondActionPath}}},
        DeclaredRow{
            dictionaryOf({{"Type", "DisplayAlert"}, {"Title", "t"}, {"Message", "m"}, {"Style", "Critical"}}),
            {}},
        DeclaredRow{dictionaryOf({{"Type", "UpdateVariable"}, {"Variable", "MY_VAR"}, {"NewValue", ""}}),
                    {{"MY_VAR", secondActionPath}}},
        // The comparison with the built-in names is exact.
        DeclaredRow{dictionaryOf({{"Type", "UpdateVariable"}, {"Variable", "user_name"}, {"NewValue", "x"}}),
                    {{"user_name", secondActionPath}}},
        DeclaredRow{dictionaryOf({{"Type", "UpdateVariable"}, {"Variable", "USER_NAME "}, {"NewValue", "x"}}),
                    {{"USER_NAME ", secondActionPath}}}),
    rowName);

class UpdatingAPlaceholder : public testing::TestWithParam<std::string> {};

// The message nests two paths, first the action and then its Variable key, and ends without a full
// stop. The given name is repeated inside the parentheses, so each row has its own text.
TEST_P(UpdatingAPlaceholder, IsRefusedWithoutAFinalFullStop) {
    EXPECT_EQ(secondActionErrorOf(
                  dictionaryOf({{"Type", "UpdateVariable"}, {"Variable", GetParam()}, {"NewValue", "x"}})),
              "Decoding error at 'ActionSets[0].Actions[1]'. Error at 'ActionSets[0].Actions[1].Variable'. "
              "Updating a placeholder (" +
                  GetParam() + ") with the 'UpdateVariable' action is not allowed");
}

INSTANTIATE_TEST_SUITE_P(Rows, UpdatingAPlaceholder,
                         testing::Values("VESTRIL_DIRECTORY", "USER_NAME", "CURRENT_SLIDE_INDEX",
                                         "DEVICE_BATTERY_IS_FULLY_CHARGED", "OS_VERSION"),
                         rowName);

// A slide navigation in a file with that many slides.
struct NavigationRow {
    PlistValue keys;
    std::size_t slidesCount;
    // Decides which way the row goes: a value means decoding must succeed with this jump, and
    // message is unused; no value means it must fail with message.
    std::optional<NavigateToSlideAction::Jump> jump;
    std::string message;
    friend void PrintTo(const NavigationRow& row, std::ostream* out) {
        *out << oneLine(row.keys) << " with " << row.slidesCount << " slides";
    }
};

class SlideNavigation : public testing::TestWithParam<NavigationRow> {};

// Lets the rows list Index and Offset alone and adds the kind, without which every row would fail
// with the error for a bad kind.
PlistValue navigation(const PlistValue& keys) {
    return with(keys, "Type", "NavigateToSlide");
}

// The slides count is passed to both helpers, since the same Index can be good or bad depending on
// it: 3 is valid with 4 slides and out of range with 3.
TEST_P(SlideNavigation, DecodesToItsJumpOrFails) {
    const auto& row = GetParam();
    if (row.jump) {
        const ActionItem action = decodeAction(navigation(row.keys), row.slidesCount);
        EXPECT_EQ(action.as<NavigateToSlideAction>()->jump(), *row.jump) << xmlOf(row.keys);
    } else {
        EXPECT_EQ(secondActionErrorOf(navigation(row.keys), row.slidesCount), row.message) << xmlOf(row.keys);
    }
}

using Jump = NavigateToSlideAction::Jump;

// Expected both when neither key is given and when both are, even if each value would be fine
// alone. The first part is a raw string so that the quotes around the key names need no escaping.
const std::string oneOfTheKeys =
    R"(Decoding error at 'ActionSets[0].Actions[1]'. One of the keys ["Index", "Offset"] )"
    "has to be specified. But only one can be specified.";

// The valid range is 0 up to count - 1. The index is signed and 64 bits wide so that negative and
// very large values can be printed unchanged in the message.
std::string indexError(std::int64_t index, std::size_t count) {
    return "Decoding error at 'ActionSets[0].Actions[1]'. Error at 'ActionSets[0].Actions[1].Index'. When "
           "specified, the index (" +
           std::to_string(index) +
           ") should be greater than or equal to 0 and lesser than the slides count (" +
           std::to_string(count) + ").";
}

// The rows sit on the limits: the last slide (3 of 4), the first of one, then one past the end (3
// of 3), any index with no slides (0 of 0) and a negative one. The text "1" is a type error and is
// not converted to a number.
INSTANTIATE_TEST_SUITE_P(
    Rows, SlideNavigation,
    testing::Values(NavigationRow{dictionaryOf({{"Index", 2}}), 4, Jump::index(2), ""},
                    NavigationRow{dictionaryOf({{"Index", 3}}), 4, Jump::index(3), ""},
                    NavigationRow{dictionaryOf({{"Index", 0}}), 1, Jump::index(0), ""},
                    // An offset is never checked against the slides.
                    NavigationRow{dictionaryOf({{"Offset", -1}}), 0, Jump::offset(-1), ""},
                    NavigationRow{dictionaryOf({{"Offset", 40}}), 2, Jump::offset(40), ""},
                    NavigationRow{dictionaryOf({}), 3, std::nullopt, oneOfTheKeys},
                    NavigationRow{dictionaryOf({{"Index", 0}, {"Offset", 0}}), 3, std::nullopt, oneOfTheKeys},
                    NavigationRow{dictionaryOf({{"Index", 3}}), 3, std::nullopt, indexError(3, 3)},
                    NavigationRow{dictionaryOf({{"Index", 0}}), 0, std::nullopt, indexError(0, 0)},
                    NavigationRow{dictionaryOf({{"Index", -1}}), 5, std::nullopt, indexError(-1, 5)},
                    NavigationRow{dictionaryOf({{"Index", "1"}}), 5, std::nullopt,
                                  at + "Index'. " + wrongFormat + "\nExpected type: integer (number)."}),
    rowName);

// Both keys are 64-bit integers: past 32 bits an index gets its range message, an offset is kept;
// past 64 bits the number does not fit, as for every integer key.
const std::int64_t twoTo31 = std::int64_t{1} << 31;
// Tested apart from the other negatives because it is the lowest value that still fits; it must
// get the range message, not the type message.
const std::int64_t minimum64 = std::numeric_limits<std::int64_t>::min();
// One more than the largest signed 64-bit value, 9223372036854775807, so it has to be made from an
// unsigned number.
const PlistValue twoTo63(PlistInteger::fromUnsigned(std::uint64_t{1} << 63));
// The same type text as for a value of the wrong type; a number that is too large has no message
// of its own.
const std::string doesNotFit = "\nExpected type: integer (number).";

// The printed number shows whether a value was cut short. With 2147483648 and 5 slides the message
// must show 2147483648; a detour through a signed 32-bit integer would show a negative number. The
// prefix keeps these rows apart from the other instantiation of the same suite.
INSTANTIATE_TEST_SUITE_P(SixtyFourBits, SlideNavigation,
                         testing::Values(NavigationRow{dictionaryOf({{"Index", PlistValue(twoTo31)}}), 5,
                                                       std::nullopt, indexError(twoTo31, 5)},
                                         NavigationRow{dictionaryOf({{"Index", PlistValue(-twoTo31)}}), 5,
                                                       std::nullopt, indexError(-twoTo31, 5)},
                                         NavigationRow{dictionaryOf({{"Index", PlistValue(minimum64)}}), 5,
                                                       std::nullopt, indexError(minimum64, 5)},
                                         NavigationRow{dictionaryOf({{"Index", twoTo63}}), 5, std::nullopt,
                                                       at + "Index'. " + wrongFormat + doesNotFit},
                                         NavigationRow{dictionaryOf({{"Offset", PlistValue(twoTo31)}}), 1,
                                                       Jump::offset(twoTo31), ""},
                                         NavigationRow{dictionaryOf({{"Offset", PlistValue(-twoTo31)}}), 1,
                                                       Jump::offset(-twoTo31), ""},
                                         NavigationRow{dictionaryOf({{"Offset", PlistValue(minimum64)}}), 1,
                                                       Jump::offset(minimum64), ""},
                                         NavigationRow{dictionaryOf({{"Offset", twoTo63}}), 1, std::nullopt,
                                                       at + "Offset'. " + wrongFormat + doesNotFit}),
                         rowName);

// Unlike a slide index, a screen index has no range check while decoding: negative values and both
// 64-bit limits come back unchanged. Only a number beyond 64 bits fails, and as the decoder starts
// with no path, the error names just 'ScreenIndex'.
TEST(WindowScreenIndex, IsA64BitInteger) {
    const struct {
        PlistValue given;
        std::optional<std::int64_t> decoded;
    } rows[] = {
        {PlistValue(twoTo31), twoTo31},
        {PlistValue(-twoTo31), -twoTo31},
        {PlistValue(minimum64), minimum64},
        {PlistValue(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& row : rows) {
        const auto window = WindowSection::decode(
            Decoder(dictionaryOf({{"OnScreen", "Simple"}, {"ScreenIndex", row.given}})));
        EXPECT_EQ(window.screenIndex->rawValue(), row.decoded) << oneLine(row.given);
    }
    EXPECT_EQ(
        configurationErrorOf([&] {
            WindowSection::decode(Decoder(dictionaryOf({{"OnScreen", "Simple"}, {"ScreenIndex", twoTo63}})));
        }),
        "Decoding error at 'ScreenIndex'. " + wrongFormat + doesNotFit);
}

// The slides of the file: the first one has a button whose click navigates.
PlistValue slidesWithNavigatingButton(const PlistValue& navigationKeys, std::size_t slidesCount) {
    // The button's click holds a chain with a single action, which gives the OnClick.Actions[0]
    // part of the expected path.
    const PlistValue onClick =
        dictionaryOf({{"Type", "Chained"}, {"Actions", arrayOf({navigation(navigationKeys)})}});
    const PlistValue button = dictionaryOf({{"Type", "Button"}, {"Style", "Simple"}, {"OnClick", onClick}});
    std::vector<PlistValue> slides(slidesCount, dictionaryOf({{"Containers", arrayOf({})}}));
    // The count must be at least 1: at(0) throws std::out_of_range on an empty list. The other
    // slides stay empty and only add to the count.
    slides.at(0) =
        dictionaryOf({{"Containers", arrayOf({dictionaryOf({{"Components", arrayOf({button})}})})}});
    return dictionaryOf({{"Slides", PlistValue(slides)}});
}

TEST(SlideNavigation, AButtonInASlideIsCheckedAgainstTheSlidesOfItsOwnFile) {
    // Index 2 in the first slide points to a slide further on. It must be accepted, so the count
    // has to cover the whole list and not only the slides decoded so far.
    EXPECT_NO_THROW(decodeMiniRoot(slidesWithNavigatingButton(dictionaryOf({{"Index", 2}}), 3)));
    EXPECT_EQ(miniRootErrorOf(slidesWithNavigatingButton(dictionaryOf({{"Index", 3}}), 3)),
              "Decoding error at 'Slides[0].Containers[0].Components[0].OnClick.Actions[0]'. Error at "
              "'Slides[0].Containers[0].Components[0].OnClick.Actions[0].Index'. When specified, the index "
              "(3) should be greater than or equal to 0 and lesser than the slides count (3).");
}

TEST(SlideNavigation, AnItemNeverDecodedMovesByNoSlide) {
    // A default-constructed action has neither key, yet jump() must still return something
    // harmless to follow: an offset of 0.
    EXPECT_EQ(NavigateToSlideAction().jump(), Jump::offset(0));
}

TEST(SlideNavigation, ReadsTheSlidesCountOfItsOwnDecodingOnly) {
    const PlistValue action = navigation(dictionaryOf({{"Index", 1}}));
    const CodingPath path{"ActionSets", ConfigCodingKey::index(0), "Actions", ConfigCodingKey::index(0)};
    {
        // The decoder is not handed the session. Decoding finds the current one by itself, so the
        // session must be alive while decode runs.
        DecodingSession session;
        session.context().slidesCount = 2;
        EXPECT_EQ(ActionItem::decode(Decoder(action, path)).as<NavigateToSlideAction>()->jump(),
                  Jump::index(1));
        // The newer session takes over while the first is still open. With its count of 1, the
        // index 1 that was just accepted is out of range. Both sessions end at the closing brace.
        DecodingSession nested;
        nested.context().slidesCount = 1;
        EXPECT_THROW(ActionItem::decode(Decoder(action, path)), ConfigurationError);
    }
    // Outside a decoding no slide exists: nothing of an earlier decoding is left behind.
    EXPECT_THROW(ActionItem::decode(Decoder(action, path)), ConfigurationError);
}

// The input lists its keys in another order than the expected result, and Type is written from the
// decoded kind. The condition that was not given must not appear as a key in the output.
TEST(ActionItemCoding, WritesBackItsKindThenTheKeysOfItsKind) {
    const PlistValue command =
        dictionaryOf({{"Variable", "WHO"}, {"Command", "id -un"}, {"Type", "ExecuteCommand"}});
    EXPECT_EQ(ActionItem::encode(decodeAction(command), Encoder()),
              dictionaryOf({{"Type", "ExecuteCommand"}, {"Command", "id -un"}, {"Variable", "WHO"}}));
}

} // namespace
} // namespace vestril::config::test
