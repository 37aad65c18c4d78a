/*
 * Pins the texts, case order and equality of two configuration error types. ConfigurationError
 * values are built through named factories, then checked by their printed text, by the index of
 * the active alternative in errorCase(), and by as<T>(), which reads one alternative's payload.
 * KeyValidationError carries a ready text, and its static helpers build the quoted key lists that
 * go into such texts. The tests share no state, so their order does not matter.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/KeyValidationError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config {
namespace {

struct ConfigurationMessageCase {
    ConfigurationError error;
    std::string message;
};

TEST(ConfigurationError, MessageOfEveryCase) {
    // Rows hold complete texts, so a change in punctuation fails too. Whole numbers keep a
    // fraction (the bound 0 prints as 0.0), while very small or large ones turn to exponents:
    // 0.00001 gives 1e-05 and 1e16 gives 1e+16. The first argument of copyTypeError is the target,
    // so ("A", "B") reads "B into A".
    const std::vector<ConfigurationMessageCase> cases{
        {ConfigurationError::missingValue("Slides[0].Containers[0].Components[1].Items"),
         "Missing value for key Slides[0].Containers[0].Components[1].Items."},
        {ConfigurationError::missingValueWithPath("Text", "Slides[0].Containers[1]"),
         "Missing required key 'Text' at 'Slides[0].Containers[1]'."},
        {ConfigurationError::wrongValue("Edge", "Slides[0].Border"),
         "Wrong value for key 'Edge' when decoding at 'Slides[0].Border'."},
        {ConfigurationError::wrongValueInRange(1.5, {0, 1}, "Window.Alpha"),
         "Wrong value 1.5 in allowed range 0.0...1.0 at Window.Alpha."},
        {ConfigurationError::wrongValueInRange(0.00001, {-100, 1e16}, "P"),
         "Wrong value 1e-05 in allowed range -100.0...1e+16 at P."},
        {ConfigurationError::decodingError("Slides[0].Text",
                                           "The data couldn't be read because it isn't in the correct format."
                                           "\nExpected type: string."),
         "Decoding error at 'Slides[0].Text'. The data couldn't be read because it isn't in the correct "
         "format.\nExpected type: string."},
        {ConfigurationError::arrayCodingStrategyFailed("Slides[0].Containers[0].Components[1].Items"),
         "Unable to decode or encode the array as [Int], [Real], or [String] at "
         "Slides[0].Containers[0].Components[1].Items."},
        {ConfigurationError::validationError(KeyValidationError("Missing required key Text")),
         "Key validation error. Missing required key Text"},
        {ConfigurationError::requestBodyCoding("APIRequests.Models.Login.Body"),
         "APIRequests.Models.Login.Body. Error while decoding the request body."},
        {ConfigurationError::requestBodyGroup(BodyItemGroup::dictionary),
         "Trying to add value to the body which is not a(n) dictionary."},
        {ConfigurationError::requestBodyGroup(BodyItemGroup::array),
         "Trying to add value to the body which is not a(n) array."},
        {ConfigurationError::invalidRegex("([a-z", "Slides[0].Validation.Regex"),
         "The regular expression pattern '([a-z' at 'Slides[0].Validation.Regex' is invalid."},
        {ConfigurationError::copyTypeError("A", "B"),
         "Cannot copy B into A as they do no have the same Value type."},
        {ConfigurationError::unexpectedError("Something odd."), "Something odd."},
        {ConfigurationError::colorSpecification("#GG0000", "ColorStyles.Main.LightMode"),
         "Invalid string color specification '#GG0000' at ColorStyles.Main.LightMode. Color specification: "
         "'#NNNNNN' where N is a number between 0 and F."},
        {ConfigurationError::colorSpecification(std::nullopt, "P"),
         "Invalid string color specification '' at P. Color specification: '#NNNNNN' where N is a number "
         "between 0 and F."},
        {ConfigurationError::custom("Slides[2]", "A large container needs a width ratio."),
         "Error at 'Slides[2]'. A large container needs a width ratio."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.message);
        // Handlers that know the error just as a std::exception must see the same text as
        // description() gives.
        EXPECT_STREQ(c.error.what(), c.message.c_str());
    }
}

// Inserting a case in front of a checked one shifts its index, and appending one after custom
// changes the count of 14. Swapping two unchecked neighbours, such as indexes 1 and 2, would go
// unnoticed here.
TEST(ConfigurationError, CasesFollowTheirFixedOrder) {
    EXPECT_EQ(ConfigurationError::missingValue("K").errorCase().index(), 0u);
    EXPECT_EQ(ConfigurationError::decodingError("P", "D").errorCase().index(), 4u);
    EXPECT_EQ(ConfigurationError::custom("P", "D").errorCase().index(), 13u);
    EXPECT_EQ(std::variant_size_v<ConfigurationError::Case>, 14u);
}

TEST(ConfigurationError, EqualWhenSameCaseAndPayload) {
    EXPECT_EQ(ConfigurationError::custom("P", "D"), ConfigurationError::custom("P", "D"));
    EXPECT_NE(ConfigurationError::custom("P", "D"), ConfigurationError::custom("Q", "D"));
    EXPECT_NE(ConfigurationError::missingValueWithPath("K", "P"),
              ConfigurationError::missingValueWithPath("K", "Q"));
    // The same texts in another case are another error.
    EXPECT_NE(ConfigurationError::custom("P", "D"), ConfigurationError::decodingError("P", "D"));
    // An absent color text and an empty one are different errors, so the payload must keep the
    // optional instead of folding it into an empty string.
    EXPECT_NE(ConfigurationError::colorSpecification(std::nullopt, "P"),
              ConfigurationError::colorSpecification("", "P"));
    EXPECT_EQ(ConfigurationError::wrongValueInRange(2, {0, 1}, "P"),
              ConfigurationError::wrongValueInRange(2, {0, 1}, "P"));
    // The bounds belong to the payload: the value 2 is outside both ranges, and just the upper
    // bound, 1 against 2, tells the errors apart.
    EXPECT_NE(ConfigurationError::wrongValueInRange(2, {0, 1}, "P"),
              ConfigurationError::wrongValueInRange(2, {0, 2}, "P"));
    EXPECT_EQ(ConfigurationError::validationError(KeyValidationError("m")),
              ConfigurationError::validationError(KeyValidationError("m")));
}

TEST(ConfigurationError, PayloadIsReadableByCase) {
    const auto error = ConfigurationError::missingValueWithPath("Text", "Slides[0]");
    // as<T>() gives null unless T is the active case. This has to be an ASSERT, because the next
    // line dereferences the pointer.
    ASSERT_NE(error.as<ConfigurationError::MissingValueWithPath>(), nullptr);
    EXPECT_EQ(error.as<ConfigurationError::MissingValueWithPath>()->path, "Slides[0]");
    EXPECT_EQ(error.as<ConfigurationError::DecodingError>(), nullptr);
}

TEST(KeyValidationError, DescriptionIsItsText) {
    const KeyValidationError error("The key A excludes a key specified in [\"B\"].");
    EXPECT_EQ(error.description(), "The key A excludes a key specified in [\"B\"].");
    EXPECT_STREQ(error.what(), "The key A excludes a key specified in [\"B\"].");
    EXPECT_EQ(error, KeyValidationError(error.description()));
    EXPECT_NE(error, KeyValidationError("other"));
}

TEST(KeyValidationError, ExcludesDescription) {
    EXPECT_EQ(KeyValidationError::excludesDescription("Title", {"Text", "Image"}),
              "The key Title excludes a key specified in [\"Text\", \"Image\"].");
    // An empty list still prints its brackets.
    EXPECT_EQ(KeyValidationError::excludesDescription("Title", {}),
              "The key Title excludes a key specified in [].");
}

TEST(KeyValidationError, ListEscapesQuotesBackslashesAndControls) {
    EXPECT_EQ(KeyValidationError::listDescription(
                  {"a\"b", "c\\d", "e\nf", "\t\r", std::string("\0", 1), "\x1b\x7f"}),
              "[\"a\\\"b\", \"c\\\\d\", \"e\\nf\", \"\\t\\r\", \"\\0\", \"\\u{1b}\\u{7f}\"]");
    // Apostrophes stay as they are, and so do the UTF-8 bytes 0xC3 0xA9. Where char is signed
    // these bytes are negative, so a plain "less than 0x20" test for controls would wrongly escape
    // them.
    EXPECT_EQ(KeyValidationError::listDescription({"it's", "caf\xC3\xA9"}), "[\"it's\", \"caf\xC3\xA9\"]");
}

} // namespace
} // namespace vestril::config
