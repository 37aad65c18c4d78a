/*
 * Checks colours from their hex texts up to the completed items that other items use. The first
 * tests parse and write ColorSpecification alone; later ones decode whole files whose ColorStyles
 * book supplies named styles, through decodeWithStyles for accepted values and styledKeyErrorOf
 * for error texts. A colour key holds either a style's name or a dictionary, and what it leaves
 * out comes from the named style, then from the defaults. Completed values are read inside the
 * decoding callbacks, where the books of styles are at hand. The last test covers equality and
 * hashing.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/SlideItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// ---- Colour texts ----

struct SpecificationRow {
    const char* text;
    ColorSpecification expected;
    const char* written;
};

class ColorSpecificationText : public testing::TestWithParam<SpecificationRow> {};

TEST_P(ColorSpecificationText, GivesItsComponentsAndIsWrittenInLowerCase) {
    const auto specification = ColorSpecification::fromHexString(GetParam().text, "P");
    EXPECT_EQ(specification, GetParam().expected) << GetParam().text;
    EXPECT_EQ(specification.hexString(), GetParam().written);
}

// Two hex digits make one byte: 1E, 90 and FF give 30, 144 and 255, and a fourth pair 80 gives the
// opacity byte 128. Without that pair the written text has six digits again, so an absent byte is
// not turned into ff.
INSTANTIATE_TEST_SUITE_P(Rows, ColorSpecificationText,
                         testing::Values(SpecificationRow{"#1E90FF", {30, 144, 255}, "#1e90ff"},
                                         SpecificationRow{"#1e90ff", {30, 144, 255}, "#1e90ff"},
                                         SpecificationRow{"#1E90FF80", {30, 144, 255, 128}, "#1e90ff80"},
                                         SpecificationRow{"#000000", {0, 0, 0}, "#000000"},
                                         SpecificationRow{"#FfFfFf00", {255, 255, 255, 0}, "#ffffff00"}),
                         [](const testing::TestParamInfo<SpecificationRow>& row) {
                             return testsupport::caseName(row.param.text);
                         });

TEST(ColorSpecification, TheDefaultIsBlackWithoutOpacityByte) {
    EXPECT_EQ(ColorSpecification(), ColorSpecification(0, 0, 0, std::nullopt));
    EXPECT_NE(ColorSpecification(0, 0, 0, 255), ColorSpecification(0, 0, 0))
        << "an absent byte is no byte of 255";
}

// The message quotes the text but not the path. Values that are no string at all lead to this
// message too, as the ColorFailure rows for a number, a dictionary and a Boolean show.
std::string specificationError(const std::string& text, const std::string& path) {
    return "Invalid string color specification '" + text + "' at " + path +
           ". Color specification: '#NNNNNN' where N is a number between 0 and F.";
}

class BadColorText : public testing::TestWithParam<const char*> {};

TEST_P(BadColorText, FailsTheFileWithTheTextAndThePath) {
    const PlistValue file = dictionaryOf(
        {{"ColorStyles",
          dictionaryOf({{"Accent", dictionaryOf({{"DarkMode", "#000000"}, {"LightMode", GetParam()}})}})}});
    // The file has no MenuBarSlide. The error comes from the styles, which are decoded whether or
    // not the requested key is there, so a bad style fails the file even when nothing uses it.
    EXPECT_EQ(styledKeyErrorOf<SlideItem>(file, "MenuBarSlide"),
              specificationError(GetParam(), "ColorStyles.Accent.LightMode"));
}

// Only # followed by exactly six or eight hex digits passes, so three, seven and ten digits fail.
// Some rows have the right length but a character that is no hex digit, such as the x in #0x1234
// or the minus in #-1E90F. Number parsers such as strtol accept a 0x prefix, a sign and leading
// spaces, so the characters themselves have to be checked.
INSTANTIATE_TEST_SUITE_P(Rows, BadColorText,
                         testing::Values("1E90FF", "#FFF", "#1E90FF8", "#12345G", "#0x1234", "# 123456", "",
                                         "#", "#1E90FF80FF", "#-1E90F", "#1E90FF ", "##1E90F"),
                         testsupport::rowName);

// ---- Colour dictionaries and style names, as keys of other items ----

const PlistValue colorStyles = dictionaryOf(
    {{"Accent",
      dictionaryOf(
          {{"DarkMode", "#1E90FF"}, {"LightMode", "#0000FF"}, {"AlphaDark", 0.8}, {"AlphaLight", 0.9}})},
     {"Muted", dictionaryOf({{"Style", "Accent"}, {"AlphaDark", 0.2}})},
     {"Own", dictionaryOf({{"Style", "Accent"},
                           {"DarkMode", "#111111"},
                           {"LightMode", "#222222"},
                           {"AlphaDark", 0.1},
                           {"AlphaLight", 0.2}})}});

// A file whose only slide gives the colour as "ContainersBorderColor".
PlistValue fileWithBorderColor(const PlistValue& color) {
    return dictionaryOf(
        {{"ColorStyles", colorStyles},
         {"Slides",
          arrayOf({dictionaryOf({{"Containers", arrayOf({})}, {"ContainersBorderColor", color}})})}});
}

struct ColorRow {
    const char* what;
    PlistValue value;
    const char* dark;
    const char* light;
    double alphaDark;
    double alphaLight;
};

class ColorValue : public testing::TestWithParam<ColorRow> {};

TEST_P(ColorValue, IsCompletedFromTheColourStyles) {
    decodeWithStyles<std::vector<SlideItem>>(
        fileWithBorderColor(GetParam().value), "Slides",
        [](const std::optional<std::vector<SlideItem>>& slides) {
            // wrappedValue gives the colour completed from its styles, so it is read here, while
            // the decoding session still offers them.
            const std::optional<ColorItem> color = slides.value().at(0).containersBorderColor->wrappedValue();
            ASSERT_TRUE(color) << GetParam().what;
            EXPECT_EQ(color->darkMode->wrappedValue().hexString(), GetParam().dark) << GetParam().what;
            EXPECT_EQ(color->lightMode->wrappedValue().hexString(), GetParam().light) << GetParam().what;
            EXPECT_EQ(color->alphaDark->wrappedValue(), GetParam().alphaDark) << GetParam().what;
            EXPECT_EQ(color->alphaLight->wrappedValue(), GetParam().alphaLight) << GetParam().what;
            // Expected to be true for each row, even those whose style is unknown or that name no
            // style.
            EXPECT_TRUE(color->isParentStyleApplied()) << GetParam().what;
        });
}

// Inheritance works key by key. Muted gives only AlphaDark 0.2 and takes both colours and
// AlphaLight 0.9 from Accent; the dictionary naming Accent with AlphaLight 0.5 keeps 0.5 and takes
// AlphaDark 0.8. An unknown style is no error: keys not given fall back to black and 1.0. Naming a
// style lifts the need for both modes even if it does not exist, so Nowhere with DarkMode alone
// decodes. The opacity byte and the alpha keys stay separate: #1E90FF80 is kept beside AlphaDark
// 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColorValue,
    testing::Values(
        ColorRow{"the name of a style", PlistValue("Accent"), "#1e90ff", "#0000ff", 0.8, 0.9},
        ColorRow{"the name of a style that inherits", PlistValue("Muted"), "#1e90ff", "#0000ff", 0.2, 0.9},
        ColorRow{"a style that gives every key keeps its own", PlistValue("Own"), "#111111", "#222222", 0.1,
                 0.2},
        ColorRow{"a name the styles do not hold: black, opaque", PlistValue("Nowhere"), "#000000", "#000000",
                 1.0, 1.0},
        ColorRow{"a dictionary overrides the style's keys",
                 dictionaryOf({{"Style", "Accent"}, {"AlphaLight", 0.5}}), "#1e90ff", "#0000ff", 0.8, 0.5},
        ColorRow{"a dictionary with only \"Style\"", dictionaryOf({{"Style", "Muted"}}), "#1e90ff", "#0000ff",
                 0.2, 0.9},
        ColorRow{"a dictionary naming no style keeps its keys and the defaults",
                 dictionaryOf({{"Style", "Nowhere"}, {"DarkMode", "#010203"}}), "#010203", "#000000", 1.0,
                 1.0},
        ColorRow{
            "a whole dictionary with opacity bytes",
            dictionaryOf(
                {{"DarkMode", "#1E90FF80"}, {"LightMode", "#1e90ff"}, {"AlphaDark", 0}, {"AlphaLight", 1}}),
            "#1e90ff80", "#1e90ff", 0.0, 1.0}),
    rowName);

TEST(ColorValue, AStyleNameKeepsTheNameAsItsParent) {
    decodeWithStyles<std::vector<SlideItem>>(
        fileWithBorderColor(PlistValue("Accent")), "Slides", [](const auto& slides) {
            // A bare name acts as a colour with no keys of its own and that name as its style.
            const auto color = slides.value().at(0).containersBorderColor->wrappedValue();
            EXPECT_EQ(color->parentModelName(), "Accent");
            EXPECT_EQ(color->modelName(), std::nullopt) << "only the book names its models";
        });
}

class ColorFailure : public testing::TestWithParam<ErrorRow> {};

TEST_P(ColorFailure, ReportsTheExactText) {
    EXPECT_EQ(styledKeyErrorOf<std::vector<SlideItem>>(fileWithBorderColor(GetParam().value), "Slides"),
              GetParam().message)
        << GetParam().what;
}

const std::string atColor = "Slides[0].ContainersBorderColor";

// Errors in a colour text are reported at the key's path, while missing keys and values out of
// range are reported at the colour dictionary. DarkMode is checked before LightMode, so a
// dictionary lacking both reports DarkMode alone. The alpha range includes its ends: the
// ColorValue rows accept 0 and 1, and 1.01 is refused here. Naming a style does not excuse a bad
// value given beside it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColorFailure,
    testing::Values(
        ErrorRow{"a colour given as a number", dictionaryOf({{"DarkMode", 12}, {"LightMode", "#000000"}}),
                 specificationError("", atColor + ".DarkMode")},
        ErrorRow{"a colour given as a dictionary",
                 dictionaryOf({{"DarkMode", "#000000"}, {"LightMode", dictionaryOf({{"Red", 1}})}}),
                 specificationError("", atColor + ".LightMode")},
        ErrorRow{"a colour given as a Boolean", dictionaryOf({{"Style", "Accent"}, {"DarkMode", true}}),
                 specificationError("", atColor + ".DarkMode")},
        ErrorRow{"a bad colour text", dictionaryOf({{"Style", "Accent"}, {"DarkMode", "blue"}}),
                 specificationError("blue", atColor + ".DarkMode")},
        ErrorRow{
            "neither \"Style\" nor \"DarkMode\"", dictionaryOf({{"LightMode", "#000000"}}),
            "Decoding error at '" + atColor +
                "'. The key DarkMode is required when one of the following keys is missing: [\"Style\"]."},
        ErrorRow{
            "neither \"Style\" nor \"LightMode\"", dictionaryOf({{"DarkMode", "#000000"}}),
            "Decoding error at '" + atColor +
                "'. The key LightMode is required when one of the following keys is missing: [\"Style\"]."},
        ErrorRow{
            "neither \"Style\" nor any mode", dictionaryOf({{"AlphaDark", 0.5}}),
            "Decoding error at '" + atColor +
                "'. The key DarkMode is required when one of the following keys is missing: [\"Style\"]."},
        ErrorRow{"an opacity above one", dictionaryOf({{"Style", "Accent"}, {"AlphaDark", 1.01}}),
                 "Decoding error at '" + atColor + "'. Wrong value 1.01 in allowed range 0.0...1.0 at " +
                     atColor + ".AlphaDark."},
        ErrorRow{"an opacity below zero", dictionaryOf({{"Style", "Accent"}, {"AlphaLight", -0.5}}),
                 "Decoding error at '" + atColor + "'. Wrong value -0.5 in allowed range 0.0...1.0 at " +
                     atColor + ".AlphaLight."},
        ErrorRow{"a colour that is neither a name nor a dictionary", PlistValue(5),
                 "Decoding error at '" + atColor + "'. " + wrongFormat +
                     "\nExpected type: ColorItem (dictionary)."}),
    rowName);

TEST(ColorFailure, AStyleWithoutModesFailsInsideItsBook) {
    // Nothing refers to Broken, yet its decoding fails the file. The style's name follows
    // ColorStyles in the path.
    EXPECT_EQ(
        styledKeyErrorOf<SlideItem>(
            dictionaryOf({{"ColorStyles", dictionaryOf({{"Broken", dictionaryOf({{"AlphaDark", 1}})}})}}),
            "MenuBarSlide"),
        "Decoding error at 'ColorStyles.Broken'. The key DarkMode is required when one of the following keys "
        "is "
        "missing: [\"Style\"].");
}

// ---- The colour keys of the other items ----

TEST(ColorKeys, OfContainersBordersButtonsAndFontsNameStyles) {
    // Each style has its own AlphaDark, so that one number tells which style was applied: Own 0.1,
    // Muted 0.2, Accent 0.8.
    const PlistValue file = dictionaryOf(
        {{"ColorStyles", colorStyles},
         {"FontStyles", dictionaryOf({{"Body", dictionaryOf({{"Color", "Muted"}})}})},
         {"Slides", slidesWithComponents(
                        {dictionaryOf({{"Type", "Button"}, {"Style", "Simple"}, {"Color", "Own"}}),
                         dictionaryOf({{"Type", "Spacer"},
                                       {"Border", dictionaryOf({{"Edge", "Top"}, {"Color", "Accent"}})}}),
                         dictionaryOf({{"Type", "AppMonitor"}, {"NameFontConfiguration", "Body"}})})}});
    decodeWithStyles<std::vector<SlideItem>>(file, "Slides", [](const auto& slides) {
        const auto& components = slides.value().at(0).containers->rawValue().at(0).components->rawValue();
        // slides is an auto parameter, so its type is dependent and the template keyword is needed
        // for as to be parsed as a template.
        EXPECT_EQ(
            components.at(0).template as<ButtonComponent>()->color->wrappedValue()->alphaDark->wrappedValue(),
            0.1);
        EXPECT_EQ(
            components.at(1).item().border->wrappedValue()->color->wrappedValue()->alphaDark->wrappedValue(),
            0.8);
        // Two lookups are chained: the component names the font style Body, whose Color names
        // Muted, so AlphaDark is 0.2.
        const auto font =
            components.at(2).template as<AppMonitorComponent>()->nameFontConfiguration->wrappedValue();
        EXPECT_EQ(font->color->wrappedValue()->alphaDark->wrappedValue(), 0.2)
            << "a font style's colour style reaches the fonts that name the font style";
    });
}

// ---- Equality and hashing ----

TEST(ColorItemEquality, ComparesEveryKeyTheNameAndTheFlagAndHashesTheNameAlone) {
    // The file gives no slide; decoding is run for its session, in which Library::current() holds
    // the colour book.
    decodeWithStyles<SlideItem>(
        dictionaryOf({{"ColorStyles", colorStyles}}), "MenuBarSlide", [](const auto&) {
            // accent and muted refer to models inside the book, so book must stay in scope for as
            // long as they are used.
            const auto book = Library::current().book<ColorItem>(Library::colorStyles);
            const ColorItem& accent = *book->model("Accent");
            const ColorItem& muted = *book->model("Muted");
            EXPECT_EQ(accent, ColorItem(accent));
            EXPECT_NE(accent, muted);

            ColorItem renamed = accent;
            renamed.setModelName("Other");
            EXPECT_NE(renamed, accent) << "the model name counts";
            // Hashing the name alone keeps the hash contract: equal items have equal names and so
            // equal hashes, while items that share a name but differ in their keys merely collide.
            EXPECT_EQ(std::hash<ColorItem>()(accent),
                      std::hash<std::optional<std::string>>()(std::string("Accent")));
            EXPECT_EQ(std::hash<ColorItem>()(ColorItem()),
                      std::hash<std::optional<std::string>>()(std::nullopt));
        });
}

} // namespace
} // namespace vestril::config::test
