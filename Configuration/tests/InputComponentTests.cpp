/*
 * Pins down how input components are read from a configuration dictionary, written back, and
 * refused with an exact message when they are malformed. Some tests decode a whole file holding
 * one slide and pick the component out of the resulting list; others decode one input kind
 * straight from the dictionary that inputOf builds, with a few keys added or replaced. Defaults
 * are checked both on decoded and on freshly made items, since the two must agree. The placeholder
 * test sets its variables through a fixture, and the failure rows feed a parameterized suite that
 * is defined elsewhere and shared with other kinds of component.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace vestril::config::test {
namespace {

// Looks at the first component alone, so a test that wants another one has to pass a list in which
// it comes first. The result is a reference, so the list must stay alive while it is used.
const InputComponent& inputIn(const std::vector<ComponentItem>& components) {
    return *components.at(0).as<InputComponent>();
}

// ---- The kind, from "InputType" ----

struct InputKindRow {
    const char* inputType;
    // Zero-based position of the expected alternative in the variant that kind() returns.
    // Reordering that variant's types breaks these rows even if decoding still works.
    std::size_t alternative;
};

class InputKinds : public testing::TestWithParam<InputKindRow> {};

// The dictionary carries no label, distribution, font, width or margins, so whatever is read for
// those keys comes from the defaults.
TEST_P(InputKinds, DecodeTheKindsItemWithTheCommonDefaults) {
    const auto components = decodeFileComponents(
        dictionaryOf({{"Slides", slidesWithComponents({inputOf(GetParam().inputType)})}}));
    const InputComponent& input = inputIn(components);
    EXPECT_EQ(input.kind().index(), GetParam().alternative);
    // Compares addresses, not values: a copy of the item would be equal in content and still fail,
    // and changes made through one access would then be lost to the other.
    EXPECT_EQ(&components.at(0).item(), &input.item()) << "the component's item is the input kind's own item";

    const InputComponentItemProtocol& item = input.item();
    EXPECT_EQ(item.variable->rawValue(), "answer");
    EXPECT_EQ(item.label->rawValue(), std::nullopt);
    EXPECT_EQ(item.distribution->rawValue(), InputComponent::Distribution::center);
    EXPECT_EQ(item.labelFont->rawValue(), std::nullopt);
    EXPECT_EQ(item.percentWidth->rawValue(), std::nullopt);
    EXPECT_EQ(item.margins->rawValue(), std::nullopt);
    EXPECT_EQ(item.dependentVariables(), std::set<std::string>());
    // The variable is recorded at the component's own path, so choosing a kind adds no extra level
    // to the paths shown in messages.
    EXPECT_EQ(item.variable->decodingPath(), atComponent);
}

// The input type serves directly as the case name, which works because googletest wants names of
// letters and digits and these strings have nothing else.
INSTANTIATE_TEST_SUITE_P(Rows, InputKinds,
                         testing::Values(InputKindRow{"Text", 0}, InputKindRow{"SecureText", 1},
                                         InputKindRow{"List", 2}, InputKindRow{"Checkboxes", 3}),
                         [](const testing::TestParamInfo<InputKindRow>& row) {
                             return std::string(row.param.inputType);
                         });

TEST(InputComponent, MadeByDefaultHasAnEmptyVariableAndNoValidation) {
    const TextInput text;
    EXPECT_EQ(text.variable->rawValue(), "");
    // An empty default does not make the key optional: a fresh item may hold "", yet decoding a
    // dictionary without the key fails, as the rows at the end show.
    EXPECT_TRUE(text.variable->requirement().isRequired());
    EXPECT_EQ(text.distribution->rawValue(), InputComponent::Distribution::center);
    EXPECT_EQ(text.validation->rawValue(), std::nullopt);
    EXPECT_EQ(text.percentWidth->range(), (ClosedRange{0, 1}));
    // A text input has no validation until one is given, but a validation item made by itself
    // starts with a pattern that matches any single line of text, the empty one included.
    EXPECT_EQ(TextInput::ValidationItem().regex->rawValue().pattern(), ".*");
    EXPECT_EQ(CheckboxesInput().items->rawValue(), std::vector<std::string>());
}

// ---- The common keys ----

TEST(InputComponent, ReadsTheCommonKeys) {
    // The font key holds just a name. It is looked up in this dictionary, passed as the second
    // argument, so "Caption" leads to Size 11, read back as 11.0.
    const PlistValue styles = dictionaryOf({{"Caption", dictionaryOf({{"Size", 11}})}});
    const auto list = decodeKind<ListInput>(inputOf("List", {{"Label", "Country"},
                                                             {"Distribution", "Fit"},
                                                             {"LabelFontConfiguration", "Caption"},
                                                             {"PercentWidth", 0.25},
                                                             {"Condition", "USER_NAME != ''"}}),
                                            styles);
    EXPECT_EQ(list.label->rawValue(), "Country");
    EXPECT_EQ(list.distribution->rawValue(), InputComponent::Distribution::fit);
    EXPECT_EQ(list.labelFont->wrappedValue()->size->rawValue(), 11.0);
    EXPECT_EQ(list.percentWidth->rawValue(), 0.25);
    EXPECT_TRUE(list.condition->rawValue());
}

TEST(InputComponent, AcceptsBothEndsOfThePercentWidthAndAnEmptyVariable) {
    // The range is closed, so 0.0 and 1.0 themselves pass, while the failure rows use 1.5 and -0.1
    // just outside it.
    for (const double width : {0.0, 1.0}) {
        const auto text = decodeKind<TextInput>(inputOf("Text", {{"PercentWidth", width}}));
        EXPECT_EQ(text.percentWidth->rawValue(), width);
    }
    // An empty text counts as given. Requiredness is about the key being present, not about its
    // content.
    EXPECT_EQ(decodeKind<SecureTextInput>(inputOf("SecureText", {{"Variable", ""}})).variable->rawValue(),
              "");
}

// "Center" equals the default distribution but is still written for the first input, because the
// dictionary gave it. The second input gave none, so its output has no "Distribution" at all.
TEST(InputComponent, WritesItsKindsThenOnlyTheKindsGivenOrRequiredKeys) {
    const auto components = decodeFileComponents(dictionaryOf(
        {{"Slides", slidesWithComponents({inputOf("Text", {{"Label", "Name"}, {"Distribution", "Center"}}),
                                          inputOf("List")})}}));
    EXPECT_EQ(ComponentItem::encode(components.at(0), Encoder()), dictionaryOf({{"Type", "Input"},
                                                                                {"InputType", "Text"},
                                                                                {"Label", "Name"},
                                                                                {"Variable", "answer"},
                                                                                {"Distribution", "Center"}}));
    // The braces build a temporary list so that the second component stands at position 0, where
    // inputIn looks. The temporary lives until the whole comparison ends, which keeps the
    // reference valid. Encoding at this level yields "InputType" without "Type", which the
    // component's own encoding adds above.
    EXPECT_EQ(
        InputComponent::encode(inputIn({components.at(1)}), Encoder()),
        dictionaryOf({{"InputType", "List"}, {"Variable", "answer"}, {"Items", arrayOf({"One", "Two"})}}));
}

using InputPlaceholders = ComponentPlaceholderReads;

TEST_F(InputPlaceholders, OfTheLabelAndWarningAreItsDependentVariables) {
    const auto text = decodeKind<TextInput>(inputOf(
        "Text", {{"Label", "${USER_FIRST_NAME}, name ${DEVICE_NAME} here"},
                 {"Validation",
                  dictionaryOf({{"Regex", ".+"}, {"WarningText", "${USER_FIRST_NAME}, type a name"}})}}));
    // The variables are set after decoding, so the texts must keep their placeholders and fill
    // them when wrappedValue is called, not while they are read.
    setVariable("USER_FIRST_NAME", "Ada");
    setVariable("DEVICE_NAME", "this Mac");
    // USER_FIRST_NAME stands in both the label and the warning but appears once, as the result is
    // a set. DEVICE_NAME comes from the label alone, which is why the validation's own set below
    // lacks it.
    EXPECT_EQ(text.dependentVariables(), (std::set<std::string>{"DEVICE_NAME", "USER_FIRST_NAME"}));
    EXPECT_EQ(text.label->wrappedValue(fillers), "Ada, name this Mac here");
    const auto& validation = text.validation->rawValue();
    ASSERT_TRUE(validation);
    EXPECT_EQ(validation->dependentVariables(), std::set<std::string>{"USER_FIRST_NAME"});
    EXPECT_EQ(validation->warningText->wrappedValue(fillers), "Ada, type a name");

    // Checkboxes accept an empty validation dictionary, whereas a text input refuses one for want
    // of "Regex".
    const auto plain = decodeKind<CheckboxesInput>(
        inputOf("Checkboxes", {{"Label", "Terms"}, {"Validation", dictionaryOf({})}}));
    EXPECT_EQ(plain.dependentVariables(), std::set<std::string>());
    EXPECT_EQ(plain.validation->rawValue()->dependentVariables(), std::set<std::string>());
}

// ---- Failures ----

const std::string atComponents = "Decoding error at 'Slides[0].Containers[0].Components'. ";

// The path in a message depends on the failure. An unknown or non-text input type is reported at
// the enclosing array, without the element's index, even inside a carousel. A missing key names
// the component's path, a wrong value type names the key's own path, and a range failure gives the
// component's path first and the key's path at the end. The "Input" prefix keeps these cases apart
// from others instantiated for the same suite.
INSTANTIATE_TEST_SUITE_P(
    Input, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"an input type in lower case", inputOf("checkboxes"),
                 atComponents + wrongFormat + "\nExpected type: array."},
        ErrorRow{"an input type that is no text",
                 dictionaryOf({{"Type", "Input"}, {"InputType", 2}, {"Variable", "a"}}),
                 atComponents + wrongFormat + "\nExpected type: array."},
        ErrorRow{"an input of no known kind inside a carousel",
                 dictionaryOf({{"Type", "Carousel"}, {"Components", arrayOf({inputOf("Email")})}}),
                 "Decoding error at '" + atComponent + ".Components'. " + wrongFormat +
                     "\nExpected type: array."},
        ErrorRow{"a text input without \"Variable\"", without(inputOf("Text"), "Variable"),
                 "Missing required key 'Variable' at '" + atComponent + "'."},
        ErrorRow{"a secure-text input without \"Variable\"",
                 without(inputOf("SecureText", {{"Label", "Password"}}), "Variable"),
                 "Missing required key 'Variable' at '" + atComponent + "'."},
        ErrorRow{"a list without \"Variable\"", without(inputOf("List"), "Variable"),
                 "Missing required key 'Variable' at '" + atComponent + "'."},
        ErrorRow{"checkboxes without \"Variable\"", without(inputOf("Checkboxes"), "Variable"),
                 "Missing required key 'Variable' at '" + atComponent + "'."},
        ErrorRow{"a percent width above 1", inputOf("Text", {{"PercentWidth", 1.5}}),
                 "Decoding error at '" + atComponent + "'. Wrong value 1.5 in allowed range 0.0...1.0 at " +
                     atComponent + ".PercentWidth."},
        ErrorRow{"a percent width below 0", inputOf("Checkboxes", {{"PercentWidth", -0.1}}),
                 "Decoding error at '" + atComponent + "'. Wrong value -0.1 in allowed range 0.0...1.0 at " +
                     atComponent + ".PercentWidth."},
        ErrorRow{"a percent width given as a text", inputOf("List", {{"PercentWidth", "half"}}),
                 "Decoding error at '" + atComponent + ".PercentWidth'. " + wrongFormat +
                     "\nExpected type: real (number)."},
        ErrorRow{"a distribution of no known kind", inputOf("List", {{"Distribution", "Left"}}),
                 "Decoding error at '" + atComponent + ".Distribution'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Fit', 'Center'."},
        ErrorRow{"a validation that is no dictionary", inputOf("SecureText", {{"Validation", "[0-9]+"}}),
                 "Decoding error at '" + atComponent + ".Validation'. " + wrongFormat +
                     "\nExpected type: ValidationItem (dictionary)."},
        ErrorRow{"a label given as a number", inputOf("Text", {{"Label", 3}}),
                 "Decoding error at '" + atComponent + ".Label'. " + wrongFormat +
                     "\nExpected type: string."}),
    rowName);

} // namespace
} // namespace vestril::config::test
