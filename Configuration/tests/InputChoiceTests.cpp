/*
 * Checks the list and checkbox inputs: how their items are read and written, what their validation
 * needs, and which variable names they declare. Items are held as texts whatever type the array
 * had, and the type is worked out again for writing. The declaration tests wrap inputs in a whole
 * slide and compare both the decoding outcome and the names recorded on the way, since names can
 * be recorded even when decoding fails.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

using Texts = std::vector<std::string>;

// ---- "Items" ----

struct ItemsRow {
    const char* what;
    PlistValue items;
    // The items as both inputs hold them, as texts in the order given.
    Texts texts;
    // The array expected after encoding. It differs from the given one when texts look like
    // integers.
    PlistValue written;
};

class ChoiceItems : public testing::TestWithParam<ItemsRow> {};

// Both inputs must read the same array into the same texts. Writing is checked on the list, where
// "Variable" also appears because the shared input dictionary gives it.
TEST_P(ChoiceItems, AreReadAsIntegersRealsOrTextsAndWrittenBackAlike) {
    const ItemsRow& row = GetParam();
    const auto list = decodeKind<ListInput>(inputOf("List", {{"Items", row.items}}));
    EXPECT_EQ(list.items->rawValue(), row.texts) << row.what;
    EXPECT_EQ(ListInput::encode(list, Encoder()),
              dictionaryOf({{"Variable", "answer"}, {"Items", row.written}}))
        << row.what;
    const auto checkboxes = decodeKind<CheckboxesInput>(inputOf("Checkboxes", {{"Items", row.items}}));
    EXPECT_EQ(checkboxes.items->rawValue(), row.texts) << row.what;
}

// The texts do not remember their first type: "10" and "20" come in as texts and go out as the
// integers 10 and 20. An empty array is valid and is written back as empty, whereas leaving the
// key out is an error.
INSTANTIATE_TEST_SUITE_P(Rows, ChoiceItems,
                         testing::Values(ItemsRow{"integers", arrayOf({1, 2}), Texts{"1", "2"},
                                                  arrayOf({1, 2})},
                                         ItemsRow{"a real", arrayOf({1.5}), Texts{"1.5"}, arrayOf({1.5})},
                                         ItemsRow{"texts", arrayOf({"France", "Belgium"}),
                                                  Texts{"France", "Belgium"}, arrayOf({"France", "Belgium"})},
                                         ItemsRow{"texts that read as integers", arrayOf({"10", "20"}),
                                                  Texts{"10", "20"}, arrayOf({10, 20})},
                                         ItemsRow{"none", arrayOf({}), Texts{}, arrayOf({})}),
                         rowName);

using ChoicePlaceholders = ComponentPlaceholderReads;

TEST_F(ChoicePlaceholders, FillTheItemsWhenRead) {
    const auto list =
        decodeKind<ListInput>(inputOf("List", {{"Items", arrayOf({"${DEVICE_NAME}", "Other"})}}));
    // Set after decoding, so the name can only enter the items when they are read.
    setVariable("DEVICE_NAME", "Studio Mac");
    EXPECT_EQ(list.items->wrappedValue(fillers), (Texts{"Studio Mac", "Other"}));
    // Reading with the fillers leaves the stored items alone, so a later read can fill them with a
    // new value.
    EXPECT_EQ(list.items->rawValue(), (Texts{"${DEVICE_NAME}", "Other"}));
}

// ---- Validation ----

TEST(ListInput, ValidationNeedsOnlyItsInstruction) {
    const auto list =
        decodeKind<ListInput>(inputOf("List", {{"Validation", dictionaryOf({{"Instruction", "Pick one"}})}}));
    const auto& validation = list.validation->rawValue();
    ASSERT_TRUE(validation);
    EXPECT_EQ(validation->instruction->rawValue(), "Pick one");
    EXPECT_EQ(validation->warningText->rawValue(), std::nullopt);
    EXPECT_EQ(validation->font->rawValue(), std::nullopt);
    // The warning text and the font were not given, so they are not written.
    EXPECT_EQ(ListInputValidation::encode(*validation, Encoder()),
              dictionaryOf({{"Instruction", "Pick one"}}));

    // Without the key there is no validation at all, not one with defaults.
    EXPECT_EQ(decodeKind<ListInput>(inputOf("List")).validation->rawValue(), std::nullopt);
}

// The name is the base, a hyphen and the index counted from zero, without padding. An empty base
// is not refused: it leaves the hyphen and the index, so "-1" here means index 1.
TEST(CheckboxesInput, NamesEachCheckboxVariableAfterTheBaseNameAndIndex) {
    EXPECT_EQ(CheckboxesInput::checkboxVariableName("TERMS", 0), "TERMS-0");
    EXPECT_EQ(CheckboxesInput::checkboxVariableName("TERMS", 12), "TERMS-12");
    EXPECT_EQ(CheckboxesInput::checkboxVariableName("", 1), "-1");
}

// An empty dictionary must be kept apart from an absent key, because its presence alone asks for
// validation. Unlike a list, checkboxes need no "Instruction" in it.
TEST(CheckboxesInput, EmptyValidationStillValidates) {
    const auto checkboxes =
        decodeKind<CheckboxesInput>(inputOf("Checkboxes", {{"Validation", dictionaryOf({})}}));
    const auto& validation = checkboxes.validation->rawValue();
    ASSERT_TRUE(validation);
    EXPECT_EQ(validation->warningText->rawValue(), std::nullopt);
    EXPECT_EQ(validation->font->rawValue(), std::nullopt);

    // The second argument supplies the font styles, so that "Small" can be found by name and its
    // size read as 10.0.
    const auto styled = decodeKind<CheckboxesInput>(
        inputOf("Checkboxes", {{"Validation", dictionaryOf({{"WarningText", "Tick every box"},
                                                            {"FontConfiguration", "Small"}})}}),
        dictionaryOf({{"Small", dictionaryOf({{"Size", 10}})}}));
    EXPECT_EQ(styled.validation->rawValue()->warningText->rawValue(), "Tick every box");
    EXPECT_EQ(styled.validation->rawValue()->font->wrappedValue()->size->rawValue(), 10.0);
}

// ---- Failures ----

const std::string itemsArrayError =
    "Unable to decode or encode the array as [Int], [Real], or [String] at " + atComponent + ".Items.";

// All items must fit one type. "Yes" beside the integer 1 fits none of the three, and a single
// text is not turned into an array of one. A missing "Items" has its own message, which differs
// from the one for a missing "Instruction".
INSTANTIATE_TEST_SUITE_P(
    Choice, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"a list without \"Items\"", without(inputOf("List"), "Items"),
                 "Missing value for key " + atComponent + ".Items."},
        ErrorRow{"checkboxes without \"Items\"", without(inputOf("Checkboxes"), "Items"),
                 "Missing value for key " + atComponent + ".Items."},
        ErrorRow{"checkboxes items of texts and integers",
                 inputOf("Checkboxes", {{"Items", arrayOf({"Yes", 1})}}), itemsArrayError},
        ErrorRow{"list items of dictionaries", inputOf("List", {{"Items", arrayOf({dictionaryOf({})})}}),
                 itemsArrayError},
        ErrorRow{"list items given as one text", inputOf("List", {{"Items", "France"}}), itemsArrayError},
        ErrorRow{"a list validation without \"Instruction\"",
                 inputOf("List", {{"Validation", dictionaryOf({{"WarningText", "Pick a country"}})}}),
                 "Missing required key 'Instruction' at '" + atComponent + ".Validation'."}),
    rowName);

// ---- Declared variables ----

using Records = std::vector<std::pair<std::string, std::string>>;

struct DeclarationRow {
    const char* what;
    PlistValue components;
    // Either "decodes" or the full text of the decoding error.
    std::string outcome;
    // Pairs of variable name and component path, in the order they were declared.
    Records records;
};

class ChoiceDeclarations : public testing::TestWithParam<DeclarationRow> {};

TEST_P(ChoiceDeclarations, RegisterTheirNamesWithThePathOfTheInput) {
    const DeclarationRow& row = GetParam();
    // One slide with one container around the components, so the recorded paths have the form they
    // have in a complete configuration.
    const PlistValue slides =
        arrayOf({dictionaryOf({{"Containers", arrayOf({dictionaryOf({{"Components", row.components}})})}})});
    const Declarations declared = declarationsOf(slides);
    EXPECT_EQ(declared.outcome, row.outcome) << row.what;
    // Compared for failing rows too: names recorded before the error must still be there, and no
    // others.
    EXPECT_EQ(declared.records, row.records) << row.what;
}

// Path of the second component, for the row that declares names from two inputs.
const std::string atSecond = "Slides[0].Containers[0].Components[1]";

// Checkboxes need their items to build names, so three items give "consent-0" to "consent-2" and
// no items give none, while a list declares its single name whatever it holds. The last two rows
// show when this happens. "PercentWidth" 2 lies outside 0.0...1.0 and fails both inputs, but the
// list has already recorded "country" while reading its key, whereas the checkboxes have recorded
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChoiceDeclarations,
    testing::Values(
        DeclarationRow{
            "checkboxes: one name per item, never the name itself",
            arrayOf({inputOf("Checkboxes", {{"Variable", "consent"}, {"Items", arrayOf({"A", "B", "C"})}})}),
            "decodes",
            Records{{"consent-0", atComponent}, {"consent-1", atComponent}, {"consent-2", atComponent}}},
        DeclarationRow{"checkboxes without items declare nothing",
                       arrayOf({inputOf("Checkboxes", {{"Variable", "consent"}, {"Items", arrayOf({})}})}),
                       "decodes", Records{}},
        DeclarationRow{"a list declares its name", arrayOf({inputOf("List", {{"Variable", "country"}})}),
                       "decodes", Records{{"country", atComponent}}},
        DeclarationRow{"a list without items declares its name too",
                       arrayOf({inputOf("List", {{"Variable", "country"}, {"Items", arrayOf({})}})}),
                       "decodes", Records{{"country", atComponent}}},
        DeclarationRow{"text and secure-text inputs declare their names",
                       arrayOf({inputOf("Text", {{"Variable", "fullName"}}),
                                inputOf("SecureText", {{"Variable", "passcode"}})}),
                       "decodes", Records{{"fullName", atComponent}, {"passcode", atSecond}}},
        DeclarationRow{"checkboxes whose key checks fail declare nothing",
                       arrayOf({inputOf("Checkboxes", {{"Variable", "consent"}, {"PercentWidth", 2}})}),
                       "Decoding error at '" + atComponent +
                           "'. Wrong value 2.0 in allowed range 0.0...1.0 at " + atComponent +
                           ".PercentWidth.",
                       Records{}},
        DeclarationRow{"a list whose key checks fail has declared its name while reading it",
                       arrayOf({inputOf("List", {{"Variable", "country"}, {"PercentWidth", 2}})}),
                       "Decoding error at '" + atComponent +
                           "'. Wrong value 2.0 in allowed range 0.0...1.0 at " + atComponent +
                           ".PercentWidth.",
                       Records{{"country", atComponent}}}),
    rowName);

} // namespace
} // namespace vestril::config::test
