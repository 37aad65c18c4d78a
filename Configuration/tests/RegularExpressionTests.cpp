/*
 * Runs RegularExpression through the decoder and encoder and checks that the pattern text survives
 * unchanged. The helpers place a value under the key "Regex" at a fixed nested path, so that
 * failures can be compared together with the path they report. Further tests cover equality,
 * copies and the type text.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/ConfigurationVersion.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/RegularExpression.h"
#include "Configuration/Coding/StandardCoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

// Reads as "Slides[0].Containers[0].Components[1]" in messages; the key that fails is appended to
// it.
const CodingPath componentPath{ConfigCodingKey("Slides"),     ConfigCodingKey::index(0),
                               ConfigCodingKey("Containers"), ConfigCodingKey::index(0),
                               ConfigCodingKey("Components"), ConfigCodingKey::index(1)};

KeyedDecodingContainer componentWith(PlistValue regex) {
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Regex", std::move(regex));
    return Decoder(PlistValue(dictionary), componentPath).keyedContainer();
}

// Gives nullopt when decoding succeeds. Exceptions of other types pass through and fail the test.
std::optional<ConfigurationError> decodingFailure(PlistValue regex) {
    try {
        componentWith(std::move(regex)).decodeWithTypeMessage<RegularExpression>("Regex");
    } catch (const ConfigurationError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(RegularExpression, DecodesAndWritesBackThePatternAsWritten) {
    const std::vector<std::string> patterns{
        "^[A-Z]{2}\\d{4}$", "", "(?i)caf\u00E9|CAF\u00C9", "\\p{L}+ 👋", "[[:alpha:]]+(?=x)", "a|ab",
    };
    for (const std::string& pattern : patterns) {
        const auto expression =
            componentWith(PlistValue(pattern)).decodeWithTypeMessage<RegularExpression>("Regex");
        EXPECT_EQ(expression.pattern(), pattern);
        const PlistValue encoded = encodeValue(expression);
        // Must stop the test here, since the next line dereferences the pointer.
        ASSERT_NE(encoded.asString(), nullptr) << pattern;
        EXPECT_EQ(*encoded.asString(), pattern);
        EXPECT_EQ(Decoder(encoded).decode<RegularExpression>(), expression) << pattern;
    }
}

TEST(RegularExpression, BadPatternsFailWithThePathOfTheKey) {
    const std::string path = "Slides[0].Containers[0].Components[1].Regex";
    // Covers an open group, an open set, a quantifier with nothing to repeat, a range whose
    // minimum exceeds its maximum, and a lone backslash.
    const std::vector<std::string> patterns{"(unbalanced", "[a-", "*x", "a{2,1}", "\\"};
    for (const std::string& pattern : patterns) {
        const auto failure = decodingFailure(PlistValue(pattern));
        EXPECT_EQ(failure, ConfigurationError::invalidRegex(pattern, path)) << pattern;
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->description(),
                  "The regular expression pattern '" + pattern + "' at '" + path + "' is invalid.");
    }
    // A value that is no string fails as a decoding error before there is a pattern to judge.
    EXPECT_EQ(
        decodingFailure(PlistValue(42)),
        ConfigurationError::decodingError(
            path,
            "The data couldn't be read because it isn't in the correct format.\nExpected type: String."));
    // The byte 0xFF never occurs in UTF-8, so compile gives no expression.
    EXPECT_FALSE(RegularExpression::compile("ab\xFF"));
}

TEST(RegularExpression, EqualityFollowsThePatternText) {
    const auto first = RegularExpression::compile("[0-9]+");
    const auto again = RegularExpression::compile("[0-9]+");
    const auto sameMatches = RegularExpression::compile("[0-9]{1,}");
    ASSERT_TRUE(first && again && sameMatches);
    EXPECT_EQ(*first, *again);
    // Both accept the same inputs, yet they differ because their texts do.
    EXPECT_NE(*first, *sameMatches);

    const RegularExpression copy = *first;
    EXPECT_EQ(copy.regex().matchesEntirely("2024"), std::optional<bool>(true));
    EXPECT_EQ(copy.regex().matchesEntirely("20x24"), std::optional<bool>(false));
}

TEST(RegularExpression, TypeTextAndFormatVersion) {
    EXPECT_EQ(plistTypeDescription<RegularExpression>(), "String");
    EXPECT_EQ(plistTypeDescription<std::optional<RegularExpression>>(), "String");
    EXPECT_EQ(ConfigurationVersion::current(), "Vestril-2.1.0");
    // The same object has to come back on each call, not just an equal text.
    EXPECT_EQ(&ConfigurationVersion::current(), &ConfigurationVersion::current());
}

} // namespace
} // namespace vestril::config
