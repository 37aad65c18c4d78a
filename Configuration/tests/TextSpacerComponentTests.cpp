/*
 * Checks how text and spacer components decode from property list values, what they write back,
 * and which errors they report. A text's font is followed from its own dictionary to the named
 * style that completes it, and its placeholders from the raw text to the filled one. The last
 * table adds rows to a failure test that is shared through the support header.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace vestril::config::test {
namespace {

// The one named style the font rows refer to. Its values differ from those the rows give, so the
// result shows which side each came from.
const PlistValue fontStyles = dictionaryOf(
    {{"Title", dictionaryOf({{"Size", 24}, {"TextAlignment", "Center"}, {"LinksAreEnabled", true}})}});

// ---- Text ----

TEST(TextComponent, ReadsItsTextAndHasNoFontUnlessGiven) {
    const auto text = decodeKind<TextComponent>(dictionaryOf({{"Type", "Text"}, {"Text", "Welcome aboard"}}));
    EXPECT_EQ(text.text->rawValue(), "Welcome aboard");
    // The absence of a font is kept as such, and no default font is put in its place.
    EXPECT_EQ(text.font->rawValue(), std::nullopt);

    const auto empty = decodeKind<TextComponent>(dictionaryOf({{"Type", "Text"}, {"Text", ""}}));
    EXPECT_EQ(empty.text->rawValue(), "");
    EXPECT_TRUE(empty.text->wasGivenValueWhileDecoding()) << "an empty text is a given text";
    // Neither "Type" nor the missing font is written, while the empty text is, because it was
    // given.
    EXPECT_EQ(TextComponent::encode(empty, Encoder()), dictionaryOf({{"Text", ""}}));
}

// The last three fields are the expected values after the style has been applied, not what the
// row's dictionary says.
struct FontRow {
    const char* what;
    PlistValue font;
    double size;
    FontItem::TextAlignment alignment;
    bool linksEnabled;
};

class TextFonts : public testing::TestWithParam<FontRow> {};

TEST_P(TextFonts, NameAStyleOrCompleteADictionaryFromItsParent) {
    const auto text = decodeKind<TextComponent>(
        dictionaryOf({{"Type", "Text"}, {"Text", "Hello"}, {"TextFontConfiguration", GetParam().font}}),
        fontStyles);
    const auto font = text.font->wrappedValue();
    // The font is optional, so the test has to end here if there is none.
    ASSERT_TRUE(font) << GetParam().what;
    EXPECT_EQ(font->size->rawValue(), GetParam().size) << GetParam().what;
    EXPECT_EQ(font->textAlignment->rawValue(), GetParam().alignment) << GetParam().what;
    EXPECT_EQ(font->linksEnabled->rawValue(), GetParam().linksEnabled) << GetParam().what;
}

// Given keys win over the style: the second row keeps its size 12 and its false, and takes just
// the centre alignment from "Title". The third names no style, so its links are off although
// "Title" turns them on.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextFonts,
    testing::Values(FontRow{"a style name", PlistValue("Title"), 24, FontItem::TextAlignment::center, true},
                    FontRow{"a dictionary naming the style",
                            dictionaryOf({{"Style", "Title"}, {"Size", 12}, {"LinksAreEnabled", false}}), 12,
                            FontItem::TextAlignment::center, false},
                    FontRow{"a dictionary of its own",
                            dictionaryOf({{"Size", 14}, {"TextAlignment", "Right"}}), 14,
                            FontItem::TextAlignment::right, false}),
    rowName);

using TextPlaceholders = ComponentPlaceholderReads;

TEST_F(TextPlaceholders, AreFilledAtEachReadAndAreTheItemsVariables) {
    const auto text = decodeKind<TextComponent>(
        dictionaryOf({{"Type", "Text"}, {"Text", "Hello ${USER_FIRST_NAME}, welcome to ${DEVICE_NAME}"}}));
    setVariable("USER_FIRST_NAME", "Ada");
    setVariable("DEVICE_NAME", "Ada's Mac");
    EXPECT_EQ(text.text->wrappedValue(fillers), "Hello Ada, welcome to Ada's Mac");
    // The component is not decoded again; the changed variable must show at the next read, so a
    // filled text may not be cached.
    setVariable("USER_FIRST_NAME", "Grace");
    EXPECT_EQ(text.text->wrappedValue(fillers), "Hello Grace, welcome to Ada's Mac");
    EXPECT_EQ(text.text->rawValue(), "Hello ${USER_FIRST_NAME}, welcome to ${DEVICE_NAME}");
    // A std::set is sorted, which is why DEVICE_NAME stands first here although the text uses it
    // second.
    EXPECT_EQ(text.expressionVariables(), (std::set<std::string>{"DEVICE_NAME", "USER_FIRST_NAME"}));
}

// ---- Spacer ----

TEST(SpacerComponent, WithoutHeightFillsTheFreeSpaceOtherwiseIsThatHigh) {
    const auto filling = decodeKind<SpacerComponent>(dictionaryOf({{"Type", "Spacer"}}));
    // No height is different from a height of 0, which would be a given value.
    EXPECT_EQ(filling.height->rawValue(), std::nullopt);
    EXPECT_EQ(SpacerComponent::encode(filling, Encoder()), dictionaryOf({}));

    // A whole number is accepted and read as a real, while the text "40" is refused in the rows
    // below.
    const auto fixed = decodeKind<SpacerComponent>(dictionaryOf({{"Type", "Spacer"}, {"Height", 40}}));
    EXPECT_EQ(fixed.height->rawValue(), 40.0);
}

// ---- Failures ----

INSTANTIATE_TEST_SUITE_P(
    TextSpacer, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"a text without \"Text\"",
                 dictionaryOf({{"Type", "Text"}, {"TextFontConfiguration", "Title"}}),
                 "Missing required key 'Text' at '" + atComponent + "'."},
        ErrorRow{"a text given as a number", dictionaryOf({{"Type", "Text"}, {"Text", 12}}),
                 "Decoding error at '" + atComponent + ".Text'. " + wrongFormat + "\nExpected type: string."},
        ErrorRow{"a spacer height given as a text", dictionaryOf({{"Type", "Spacer"}, {"Height", "40"}}),
                 "Decoding error at '" + atComponent + ".Height'. " + wrongFormat +
                     "\nExpected type: real (number)."}),
    rowName);

} // namespace
} // namespace vestril::config::test
