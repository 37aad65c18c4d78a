/*
 * Builds small configurations in code, decodes them and checks the font that results, or the exact
 * error text. A font value is placed in a monitoring table by fileWithFont, decoded together with
 * the shared colour and font styles, and then read back by walking from the slides down to the
 * component. The value rows show how a font is completed from a named style, that style's parent
 * and the colour styles. The failure rows send bad fonts through the same wrapping, so their
 * messages share one key path. The last test needs no decoding and pins the defaults, equality and
 * hash of a font built directly.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Items/SlideItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// The two modes hold different colours, so a test that read the wrong one would fail.
const PlistValue colorStyles = dictionaryOf(
    {{"Ink", dictionaryOf({{"DarkMode", "#FFFFFF"}, {"LightMode", "#101010"}, {"AlphaLight", 0.7}})}});

// Base gives every key but Style. Title changes the size and the links and must inherit the rest.
// Mono names Base as well but gives each key again, with its colour written as a dictionary
// instead of a style name, so nothing of Base may show through.
const PlistValue fontStyles = dictionaryOf(
    {{"Base", dictionaryOf({{"TextAlignment", "Center"},
                            {"Size", 14},
                            {"Color", "Ink"},
                            {"Name", "Inter"},
                            {"SystemFontWeight", "Semibold"},
                            {"LinksAreEnabled", true}})},
     {"Title", dictionaryOf({{"Style", "Base"}, {"Size", 28}, {"LinksAreEnabled", false}})},
     {"Mono", dictionaryOf({{"Style", "Base"},
                            {"TextAlignment", "Left"},
                            {"Size", 12},
                            {"Color", dictionaryOf({{"DarkMode", "#00FF00"}, {"LightMode", "#008000"}})},
                            {"Name", "Menlo"},
                            {"SystemFontWeight", "Regular"},
                            {"LinksAreEnabled", false}})}});

// A file whose only component is a monitoring table with the font as "NameFontConfiguration".
PlistValue fileWithFont(const PlistValue& font) {
    // The styles travel in the same dictionary as the slides, so a font can refer to them by name,
    // and so can a font style's colour.
    return dictionaryOf(
        {{"ColorStyles", colorStyles},
         {"FontStyles", fontStyles},
         {"Slides",
          slidesWithComponents({dictionaryOf({{"Type", "AppMonitor"}, {"NameFontConfiguration", font}})})}});
}

// One font as written in the file and the values it must have after decoding. An empty optional
// means that the value must be absent, not that it goes unchecked.
struct FontRow {
    const char* what;
    // Either a string, which names a font style, or a dictionary of font keys, which may name one
    // under Style.
    PlistValue value;
    std::optional<FontItem::TextAlignment> alignment;
    std::optional<double> size;
    // The light colour, or none.
    std::optional<std::string> color;
    std::optional<std::string> name;
    std::optional<FontItem::SystemFontWeight> weight;
    // Not optional: a font that says nothing about links reads as false.
    bool linksEnabled;
};

class FontValue : public testing::TestWithParam<FontRow> {};

TEST_P(FontValue, IsCompletedFromTheFontStyles) {
    decodeWithStyles<std::vector<SlideItem>>(
        fileWithFont(GetParam().value), "Slides", [](const auto& slides) {
            // The indexes match the single slide, container and component that the tests expect.
            // at() throws on a missing element, so a wrong shape fails the test instead of reading
            // out of range.
            const auto& component =
                slides.value().at(0).containers->rawValue().at(0).components->rawValue().at(0);
            // The lambda is generic, so the component's type depends on its parameter and the call
            // to as needs the template keyword.
            const std::optional<FontItem> font =
                component.template as<AppMonitorComponent>()->nameFontConfiguration->wrappedValue();
            const FontRow& row = GetParam();
            // Stops here when no font was decoded, because the checks below dereference it.
            ASSERT_TRUE(font) << row.what;
            EXPECT_EQ(font->textAlignment->wrappedValue(), row.alignment) << row.what;
            EXPECT_EQ(font->size->wrappedValue(), row.size) << row.what;
            const auto color = font->color->wrappedValue();
            // The colour is compared as hex text, and only when there is one. Wrapping the text in
            // an optional gives both branches of the conditional one type.
            EXPECT_EQ(color ? std::optional(color->lightMode->wrappedValue().hexString()) : std::nullopt,
                      row.color)
                << row.what;
            EXPECT_EQ(font->name->wrappedValue(), row.name) << row.what;
            EXPECT_EQ(font->systemFontWeight->wrappedValue(), row.weight) << row.what;
            EXPECT_EQ(font->linksEnabled->wrappedValue(), row.linksEnabled) << row.what;
        });
}

using Alignment = FontItem::TextAlignment;
using Weight = FontItem::SystemFontWeight;

// Traced for "Title": size 28 and links false are its own, while Center, Inter and Semibold come
// from Base. Base's colour is the name Ink, whose LightMode gives "#101010". The unknown name
// "Nowhere" is no error: the font exists with nothing set.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontValue,
    testing::Values(
        FontRow{"the name of a style", PlistValue("Base"), Alignment::center, 14.0, "#101010", "Inter",
                Weight::semibold, true},
        FontRow{"a style that inherits; a given false stays false", PlistValue("Title"), Alignment::center,
                28.0, "#101010", "Inter", Weight::semibold, false},
        FontRow{"a style that gives every key keeps its own", PlistValue("Mono"), Alignment::left, 12.0,
                "#008000", "Menlo", Weight::regular, false},
        FontRow{"a dictionary keeps its size and takes the rest",
                dictionaryOf({{"Style", "Base"}, {"Size", 20}}), Alignment::center, 20.0, "#101010", "Inter",
                Weight::semibold, true},
        FontRow{"a name the styles do not hold: the defaults", PlistValue("Nowhere"), std::nullopt,
                std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
        FontRow{"a whole dictionary",
                dictionaryOf({{"TextAlignment", "Justified"}, {"SystemFontWeight", "Ultralight"}}),
                Alignment::justified, std::nullopt, std::nullopt, std::nullopt, Weight::ultralight, false}),
    rowName);

TEST(FontItem, TheColourOfAStyleIsCompletedFromTheColourStyles) {
    // The dictionary holds the styles alone, and the decoded slide is ignored. The checks read the
    // font styles from the current library inside the callback.
    decodeWithStyles<SlideItem>(dictionaryOf({{"ColorStyles", colorStyles}, {"FontStyles", fontStyles}}),
                                "MenuBarSlide", [](const auto&) {
                                    const auto fonts = Library::current().book<FontItem>(Library::fontStyles);
                                    // Title has no Color key, so this colour has passed through
                                    // two steps: from Title to Base for the name Ink, then to the
                                    // colour styles for its values.
                                    const auto color = fonts->model("Title")->color->wrappedValue();
                                    ASSERT_TRUE(color);
                                    // The style says "#FFFFFF", but hexString writes lower-case
                                    // digits.
                                    EXPECT_EQ(color->darkMode->wrappedValue().hexString(), "#ffffff");
                                    EXPECT_EQ(color->alphaLight->wrappedValue(), 0.7);
                                    // A colour completed from a style still knows which style it
                                    // came from.
                                    EXPECT_EQ(color->parentModelName(), "Ink");
                                });
}

class FontFailure : public testing::TestWithParam<ErrorRow> {};

// The whole message is compared, so a change in wording, key path or the order of the possible
// values fails a row.
TEST_P(FontFailure, ReportsTheExactText) {
    EXPECT_EQ(styledKeyErrorOf<std::vector<SlideItem>>(fileWithFont(GetParam().value), "Slides"),
              GetParam().message)
        << GetParam().what;
}

// The place of the font in what fileWithFont builds. Errors inside the font append their key to
// it, as in ".Size".
const std::string atFont = "Slides[0].Containers[0].Components[0].NameFontConfiguration";

// Names are matched with their exact case: "center" and "SemiBold" are refused though "Center" and
// "Semibold" exist. Text is not converted either, so "12" is no number and "YES" no bool. A bad
// colour has its own form of message, which quotes the value and puts the path after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontFailure,
    testing::Values(
        ErrorRow{"an alignment in lower case", dictionaryOf({{"TextAlignment", "center"}}),
                 "Decoding error at '" + atFont + ".TextAlignment'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Left', 'Center', 'Right', 'Justified', "
                     "'Natural'."},
        ErrorRow{"a misspelt weight", dictionaryOf({{"SystemFontWeight", "SemiBold"}}),
                 "Decoding error at '" + atFont + ".SystemFontWeight'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Heavy', 'Black', 'Bold', 'Semibold', "
                     "'Medium', 'Regular', 'Thin', 'Light', 'Ultralight'."},
        ErrorRow{"a size given as text", dictionaryOf({{"Size", "12"}}),
                 "Decoding error at '" + atFont + ".Size'. " + wrongFormat +
                     "\nExpected type: real (number)."},
        ErrorRow{"links given as text", dictionaryOf({{"LinksAreEnabled", "YES"}}),
                 "Decoding error at '" + atFont + ".LinksAreEnabled'. " + wrongFormat +
                     "\nExpected type: bool."},
        ErrorRow{"a bad colour inside the font",
                 dictionaryOf({{"Color", dictionaryOf({{"DarkMode", "#12"}, {"LightMode", "#123456"}})}}),
                 "Invalid string color specification '#12' at " + atFont +
                     ".Color.DarkMode. Color specification: '#NNNNNN' where N is a number between 0 and F."},
        ErrorRow{"a font that is neither a name nor a dictionary", arrayOf({"Base"}),
                 "Decoding error at '" + atFont + "'. " + wrongFormat +
                     "\nExpected type: FontItem (dictionary)."}),
    rowName);

TEST(FontItem, DefaultsAndEquality) {
    const FontItem font = FontItem::defaultValue();
    EXPECT_EQ(font.parentModelName(), std::nullopt);
    EXPECT_EQ(font.modelName(), std::nullopt);
    EXPECT_FALSE(font.isParentStyleApplied());
    EXPECT_FALSE(font.linksEnabled->rawValue());
    // The six keys that Base gives, and Style, which is declared first.
    EXPECT_EQ(font.codableKeys().size(), 7u);
    EXPECT_EQ(font.declaredKeys().front()->keyName(), "Style");

    EXPECT_EQ(font, FontItem()) << "equal values, whatever the wrappers";
    FontItem sized;
    // One changed value is enough to make two fonts unequal.
    sized.size->setValue(12.0);
    EXPECT_NE(sized, font);
    FontItem named;
    named.setModelName("Body");
    EXPECT_NE(named, font) << "the model name counts";
    // With nothing else set, the hash is that of the optional model name. Equal fonts must have
    // equal hashes, which holds here because the name is part of equality.
    EXPECT_EQ(std::hash<FontItem>()(named), std::hash<std::optional<std::string>>()(std::string("Body")));
}

} // namespace
} // namespace vestril::config::test
