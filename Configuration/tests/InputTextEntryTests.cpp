/*
 * Covers the two inputs in which a person types: the plain text field and the secure one. Both
 * carry an optional validation with a required pattern, and the secure field's validation also
 * reads two confirmation keys. The tests decode an input, open its validation and compare the keys
 * one by one, while the rows at the end pair a faulty dictionary with its exact message.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vestril::config::test {
namespace {

TEST(TextInput, ReadsItsPlaceholderAndValidation) {
    const auto text = decodeKind<TextInput>(
        inputOf("Text", {{"Placeholder", "Jane Appleseed"},
                         {"Validation", dictionaryOf({{"Regex", "[0-9]{4}"},
                                                      {"WarningText", "Four digits"},
                                                      {"IsConfirmEnabled", true},
                                                      {"ConfirmPlaceholder", "Again"}})}}));
    EXPECT_EQ(text.placeholder->rawValue(), "Jane Appleseed");
    const auto& validation = text.validation->rawValue();
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(validation);
    EXPECT_EQ(validation->regex->rawValue().pattern(), "[0-9]{4}");
    EXPECT_EQ(validation->warningText->rawValue(), "Four digits");
    EXPECT_EQ(validation->font->rawValue(), std::nullopt);
    // All four keys went in, but just the two that this validation declares come out. Encoding is
    // what reveals that the others were dropped, since decoding ignores them without an error.
    EXPECT_EQ(TextInputValidation::encode(*validation, Encoder()),
              dictionaryOf({{"WarningText", "Four digits"}, {"Regex", "[0-9]{4}"}}))
        << "the secure field's confirmation keys are not read by a text field's validation";

    const auto plain = decodeKind<TextInput>(inputOf("Text"));
    EXPECT_EQ(plain.placeholder->rawValue(), std::nullopt);
    EXPECT_EQ(plain.validation->rawValue(), std::nullopt);
}

struct ConfirmationRow {
    const char* what;
    PlistValue validation;
    // Three states matter here: nullopt means the key was absent, which is not the same as an
    // explicit false.
    std::optional<bool> isConfirmEnabled;
    std::optional<std::string> confirmPlaceholder;
};

class SecureTextConfirmation : public testing::TestWithParam<ConfirmationRow> {};

// Each row uses the same pattern, so a difference between rows can come from the confirmation keys
// alone.
TEST_P(SecureTextConfirmation, NeedsNoKeyBesideRegex) {
    const auto secure =
        decodeKind<SecureTextInput>(inputOf("SecureText", {{"Validation", GetParam().validation}}));
    const auto& validation = secure.validation->rawValue();
    ASSERT_TRUE(validation) << GetParam().what;
    EXPECT_EQ(validation->regex->rawValue().pattern(), ".{8,}") << GetParam().what;
    EXPECT_EQ(validation->isConfirmEnabled->rawValue(), GetParam().isConfirmEnabled) << GetParam().what;
    EXPECT_EQ(validation->confirmPlaceholder->rawValue(), GetParam().confirmPlaceholder) << GetParam().what;
}

// The confirmation keys are independent of each other. In the last row the switch is false and the
// hint is still kept, so a reader of the hint has to look at the switch as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, SecureTextConfirmation,
    testing::Values(ConfirmationRow{"no confirmation key", dictionaryOf({{"Regex", ".{8,}"}}), std::nullopt,
                                    std::nullopt},
                    ConfirmationRow{"confirmation without a hint",
                                    dictionaryOf({{"Regex", ".{8,}"}, {"IsConfirmEnabled", true}}), true,
                                    std::nullopt},
                    ConfirmationRow{"a hint while confirmation is off",
                                    dictionaryOf({{"Regex", ".{8,}"},
                                                  {"ConfirmPlaceholder", "Repeat it"},
                                                  {"IsConfirmEnabled", false}}),
                                    false, "Repeat it"}),
    rowName);

// A missing "Regex" is reported at the validation dictionary, while a bad pattern is reported at
// the "Regex" key inside it. "[" opens a set and "(a" a group that is never closed, so neither
// compiles. Messages are compared character by character: the pattern's expected type is "String",
// with a capital, unlike the "string" of the placeholder row.
INSTANTIATE_TEST_SUITE_P(
    TextEntry, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"a secure-text validation without \"Regex\"",
                 inputOf("SecureText", {{"Validation", dictionaryOf({{"WarningText", "Too short"}})}}),
                 "Missing required key 'Regex' at '" + atComponent + ".Validation'."},
        ErrorRow{"an empty text validation", inputOf("Text", {{"Validation", dictionaryOf({})}}),
                 "Missing required key 'Regex' at '" + atComponent + ".Validation'."},
        ErrorRow{"a secure-text pattern that does not compile",
                 inputOf("SecureText", {{"Validation", dictionaryOf({{"Regex", "["}})}}),
                 "The regular expression pattern '[' at '" + atComponent + ".Validation.Regex' is invalid."},
        ErrorRow{"a text pattern that does not compile",
                 inputOf("Text", {{"Validation", dictionaryOf({{"Regex", "(a"}, {"WarningText", "Wrong"}})}}),
                 "The regular expression pattern '(a' at '" + atComponent + ".Validation.Regex' is invalid."},
        ErrorRow{"a pattern that is no text", inputOf("Text", {{"Validation", dictionaryOf({{"Regex", 4}})}}),
                 "Decoding error at '" + atComponent + ".Validation.Regex'. " + wrongFormat +
                     "\nExpected type: String."},
        ErrorRow{"a confirmation switch given as a text",
                 inputOf("SecureText",
                         {{"Validation", dictionaryOf({{"Regex", ".+"}, {"IsConfirmEnabled", "yes"}})}}),
                 "Decoding error at '" + atComponent + ".Validation.IsConfirmEnabled'. " + wrongFormat +
                     "\nExpected type: bool."},
        ErrorRow{"a placeholder given as a number", inputOf("Text", {{"Placeholder", 5}}),
                 "Decoding error at '" + atComponent + ".Placeholder'. " + wrongFormat +
                     "\nExpected type: string."}),
    rowName);

} // namespace
} // namespace vestril::config::test
