#include "Configuration/Conditions/ParsedCondition.h"
#include "Configuration/Conditions/UnicodeText.h"

#include <gtest/gtest.h>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <chrono>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

std::string icuComposed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string result;
    nfc->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(result);
    return result;
}

TEST(CanonicalForm, IsTheComposedFormOfTheText) {
    const std::vector<std::string> texts{
        "plain ascii",
        "e\u0301",                          // composes to é
        "\u00e9",                           // already composed
        "a\u0323\u0302",                    // two marks in order
        "a\u0302\u0323",                    // the same marks out of order
        "q\u0307\u0323\u0301\u0300",        // marks of several classes, no composition for q
        "\u1e0b\u0323",                     // a composed letter and a mark that moves before its dot
        "\ud55c\uae00",                     // Hangul syllables
        "\u1112\u1161\u11ab",               // Hangul jamo that compose
        "\u0344",                           // a singleton decomposition
        "\u0041\u030a\u0327 \u212b",        // Angstrom sign and marks
        "e\u0301\u0301\u0316\u0316x\u0301", // runs of equal classes keep their order
        "\xff invalid",                     // a byte that starts no sequence
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(unicode::canonicalForm(text), icuComposed(text)) << text;
    }
}

TEST(CanonicalForm, ALongRunOfMarksOutOfOrderIsQuick) {
    std::string value = "a";
    while (value.size() < 120 * 1024) {
        value += "\u0301\u0316"; // above then below: every pair out of canonical order
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string composed = unicode::canonicalForm(value);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(composed.substr(0, 4), icuComposed("a\u0301\u0316"));
    const ParsedCondition condition = ParsedCondition::parse("VALUE == VALUE");
    EXPECT_TRUE(condition.evaluate({{"VALUE", value}}));
}

// ASCII is answered without ICU; the answers must be ICU's all the same.
TEST(CharacterClasses, AreIcusWhiteSpaceAndSpaceSeparators) {
    std::vector<char32_t> characters;
    for (char32_t c = 0; c < 0x100; ++c) {
        characters.push_back(c);
    }
    for (const char32_t c :
         {0x1680, 0x180E, 0x2000, 0x200A, 0x200B, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF}) {
        characters.push_back(c);
    }
    for (const char32_t c : characters) {
        const auto character = static_cast<UChar32>(c);
        EXPECT_EQ(unicode::isWhiteSpace(c), static_cast<bool>(u_isUWhiteSpace(character)))
            << std::hex << character;
        EXPECT_EQ(unicode::isBlank(c), c == U'\t' || u_charType(character) == U_SPACE_SEPARATOR)
            << std::hex << character;
    }
}

} // namespace
} // namespace vestril::config::test
