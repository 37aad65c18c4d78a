/*
 * Checks what a font item yields once its values are known: a copy completed from a fallback, the
 * choice of a font to load, and a block of CSS. The rows describe fonts as plain FontValues, which
 * fontOf turns into items and valuesOf turns back, so that inputs and results can be written and
 * compared as simple fields. Each operation has its own row type and parameterized test. A further
 * test runs all three operations with a filler that replaces a placeholder in the name, and the
 * last one pins the number of each weight.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Items/FontItem.h"
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vestril::config::test {
namespace {

using Alignment = FontItem::TextAlignment;
using Weight = FontItem::SystemFontWeight;

// A font built from the values that are present; the others stay unset.
struct FontValues {
    // The rows name these members in designated initializers, which C++ accepts only in the order
    // of declaration. Moving a member breaks the rows, and also the positional return in valuesOf.
    std::optional<std::string> name = std::nullopt;
    std::optional<double> size = std::nullopt;
    std::optional<Weight> weight = std::nullopt;
    std::optional<Alignment> alignment = std::nullopt;
    // Hex text of the light mode. Letters must be lower-case in an expected value, since that is
    // how hexString writes them back.
    std::optional<std::string> lightColor = std::nullopt;
    bool linksEnabled = false;
};

// Calls setValue only for what is present, so an absent value keeps the item's own default instead
// of being set to nothing.
FontItem fontOf(const FontValues& values) {
    FontItem font;
    if (values.name)
        font.name->setValue(values.name);
    if (values.size)
        font.size->setValue(values.size);
    if (values.weight)
        font.systemFontWeight->setValue(values.weight);
    if (values.alignment)
        font.textAlignment->setValue(values.alignment);
    // The colour item gets its light mode alone; its other keys keep their defaults.
    if (values.lightColor) {
        ColorItem color;
        color.lightMode->setValue(ColorSpecification::fromHexString(*values.lightColor, "test"));
        font.color->setValue(color);
    }
    // False is the default already, so only true needs setting.
    if (values.linksEnabled)
        font.linksEnabled->setValue(true);
    return font;
}

// The reverse of fontOf, for comparing fields one by one. It reads the raw values, and a font
// without a colour gives no light colour.
FontValues valuesOf(const FontItem& font) {
    const auto color = font.color->rawValue();
    return {font.name->rawValue(),
            font.size->rawValue(),
            font.systemFontWeight->rawValue(),
            font.textAlignment->rawValue(),
            color ? std::optional(color->lightMode->rawValue().hexString()) : std::nullopt,
            font.linksEnabled->rawValue()};
}

// A font, the font to complete it from, and the values that must result.
struct FilledRow {
    const char* what;
    FontValues font;
    // Empty means that no fallback is passed, which differs from a fallback with no values. Rows
    // that have one must spell out FontValues, because an optional is no aggregate and takes no
    // designated initializers.
    std::optional<FontValues> fallback;
    FontValues expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const FilledRow& row, std::ostream* out) {
    *out << row.what;
}

class FontFilled : public testing::TestWithParam<FilledRow> {};

TEST_P(FontFilled, TakesEachMissingValueFromTheFallback) {
    const FilledRow& row = GetParam();
    const std::optional<FontItem> fallback =
        row.fallback ? std::optional(fontOf(*row.fallback)) : std::nullopt;
    FontItem parented = fontOf(row.font);
    // Gives the font a parent name first, so that the check below for an absent one proves that
    // filled drops it.
    parented.setParentModelName("Parent");
    const FontItem filled = parented.filled(fallback);
    const FontValues values = valuesOf(filled);
    const FontValues& expected = row.expected;
    EXPECT_EQ(values.name, expected.name);
    EXPECT_EQ(values.size, expected.size);
    EXPECT_EQ(values.weight, expected.weight);
    EXPECT_EQ(values.alignment, expected.alignment);
    EXPECT_EQ(values.lightColor, expected.lightColor);
    // Compared with false rather than with the row: the result has links off even when the font
    // itself or the fallback has them on.
    EXPECT_FALSE(values.linksEnabled) << "the links switch is never taken";
    EXPECT_EQ(filled.parentModelName(), std::nullopt) << "no parent style";
}

// In the first row the font's size 20 beats the fallback's 12, while the missing name and colour
// are taken over as "Inter" and "#102030". The second row shows that the font's own links switch
// is lost even without a fallback, and the last that the fallback's is not taken.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontFilled,
    testing::Values(FilledRow{"a size over a default with name colour and size",
                              {.size = 20.0},
                              FontValues{.name = "Inter", .size = 12.0, .lightColor = "#102030"},
                              {.name = "Inter", .size = 20.0, .lightColor = "#102030"}},
                    FilledRow{"no fallback keeps the font's own values",
                              {.name = "Inter", .weight = Weight::bold, .linksEnabled = true},
                              std::nullopt,
                              {.name = "Inter", .weight = Weight::bold}},
                    FilledRow{"every value given wins over the fallback",
                              {.name = "Menlo",
                               .size = 9.0,
                               .weight = Weight::light,
                               .alignment = Alignment::right,
                               .lightColor = "#ff0000"},
                              FontValues{.name = "Inter",
                                         .size = 12.0,
                                         .weight = Weight::bold,
                                         .alignment = Alignment::center,
                                         .lightColor = "#00ff00",
                                         .linksEnabled = true},
                              {.name = "Menlo",
                               .size = 9.0,
                               .weight = Weight::light,
                               .alignment = Alignment::right,
                               .lightColor = "#ff0000"}},
                    FilledRow{"an empty font is the fallback without its links",
                              {},
                              FontValues{.weight = Weight::medium,
                                         .alignment = Alignment::justified,
                                         .linksEnabled = true},
                              {.weight = Weight::medium, .alignment = Alignment::justified}}),
    testsupport::rowName);

// An empty expected value means that the item asks for no font at all, unlike a selection whose
// name and size are both empty, which stands for the system font at the system size.
struct SelectionRow {
    const char* what;
    FontValues font;
    std::optional<FontSelection> expected;
};

void PrintTo(const SelectionRow& row, std::ostream* out) {
    *out << row.what;
}

class FontRules : public testing::TestWithParam<SelectionRow> {};

TEST_P(FontRules, ChooseTheFontTheItemAsksFor) {
    EXPECT_EQ(fontOf(GetParam().font).fontSelection(), GetParam().expected);
}

// A name decides first: with one, the weight is always reported as regular, so Inter at 30 with
// black gives Inter, 30, regular. Without a name the given weight counts, and regular replaces a
// missing one. Alignment and colour alone select nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontRules,
    testing::Values(SelectionRow{"size only: the system font at that size, regular",
                                 {.size = 18.0},
                                 FontSelection{std::nullopt, 18.0, Weight::regular}},
                    SelectionRow{"size and weight: the system font with that weight",
                                 {.size = 18.0, .weight = Weight::heavy},
                                 FontSelection{std::nullopt, 18.0, Weight::heavy}},
                    SelectionRow{"name only: that font at the system size",
                                 {.name = "Inter"},
                                 FontSelection{"Inter", std::nullopt, Weight::regular}},
                    SelectionRow{"name and weight without size: the weight is ignored",
                                 {.name = "Inter", .weight = Weight::bold},
                                 FontSelection{"Inter", std::nullopt, Weight::regular}},
                    SelectionRow{"name and size",
                                 {.name = "Inter", .size = 30.0, .weight = Weight::black},
                                 FontSelection{"Inter", 30.0, Weight::regular}},
                    SelectionRow{"weight only: the system font at the system size",
                                 {.weight = Weight::light},
                                 FontSelection{std::nullopt, std::nullopt, Weight::light}},
                    SelectionRow{"nothing: no font",
                                 {.alignment = Alignment::center, .lightColor = "#000000"},
                                 std::nullopt}),
    testsupport::rowName);

// The family list expected when the font has no name. A given name replaces the whole list and is
// not put in front of it.
const std::string defaultFamily = "-apple-system, system-ui, BlinkMacSystemFont, \"Segoe UI\", Roboto, "
                                  "\"Helvetica Neue\", Arial, sans-serif";

// Builds the expected block around the three parts that vary. The percentage is passed as text, so
// the rows also pin how the number is written.
std::string styleSheet(const std::string& percentage, const std::string& family,
                       const std::string& alignment) {
    // The comparison is exact, so the indentation counts, and so does the missing line break after
    // the last brace. The rule for code and pre is fixed and does not follow the font's name.
    std::string text = "    html { font-size: ";
    text += percentage;
    text += "%; }\n    * {\n        font-family: ";
    text += family;
    text += ";\n        text-align: ";
    text += alignment;
    text += ";\n    }\n    code, pre {\n        font-family: ui-monospace, Menlo, monospace;\n    }";
    return text;
}

struct StyleSheetRow {
    const char* what;
    FontValues font;
    std::string expected;
};

void PrintTo(const StyleSheetRow& row, std::ostream* out) {
    *out << row.what;
}

class FontStyleSheet : public testing::TestWithParam<StyleSheetRow> {};

TEST_P(FontStyleSheet, IsTheExactText) {
    EXPECT_EQ(fontOf(GetParam().font).cssStyleBlock(), GetParam().expected);
}

// The percentage is the size divided by 13, times 100: 15 gives 115.38461538461539 and 26 gives
// 200.0. Whole results keep their ".0", and a missing size counts as 100.0. A missing alignment
// becomes "left", while a given one is written as its lower-case word, even "justified", which is
// not the CSS keyword "justify".
INSTANTIATE_TEST_SUITE_P(
    Rows, FontStyleSheet,
    testing::Values(StyleSheetRow{"no value at all", {}, styleSheet("100.0", defaultFamily, "left")},
                    StyleSheetRow{"justified stays the configuration's word",
                                  {.alignment = Alignment::justified},
                                  styleSheet("100.0", defaultFamily, "justified")},
                    StyleSheetRow{"size 15 and a name",
                                  {.name = "Inter", .size = 15.0, .alignment = Alignment::center},
                                  styleSheet("115.38461538461539", "Inter", "center")},
                    StyleSheetRow{"size 13 is one hundred per cent",
                                  {.size = 13.0, .alignment = Alignment::natural},
                                  styleSheet("100.0", defaultFamily, "natural")},
                    StyleSheetRow{"weight, colour and links do not appear",
                                  {.size = 26.0,
                                   .weight = Weight::bold,
                                   .alignment = Alignment::right,
                                   .lightColor = "#ff0000",
                                   .linksEnabled = true},
                                  styleSheet("200.0", defaultFamily, "right")}),
    testsupport::rowName);

// Replaces every text it sees, as the application's placeholder filler fills them.
class FamilyFiller : public Plugin {
public:
    // Matches the whole text only. A longer text that merely contains the placeholder comes back
    // unchanged.
    std::string processText(std::string text) const override { return text == "${FAMILY}" ? "Inter" : text; }
};

TEST(FontStyling, ReadsItsValuesThroughTheFillers) {
    const PluginList fillers{std::make_shared<FamilyFiller>()};
    // The item stores the placeholder itself. Each call below is given the fillers and must apply
    // them as it reads the name.
    const FontItem font = fontOf({.name = "${FAMILY}"});
    // The parentheses around FontSelection are needed, because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(font.fontSelection(fillers), (FontSelection{"Inter", std::nullopt, Weight::regular}));
    EXPECT_EQ(font.filled(std::nullopt, fillers).name->rawValue(), "Inter");
    // Searches for the one line that depends on the name; the full text is pinned by the rows
    // above.
    EXPECT_NE(font.cssStyleBlock(fillers).find("font-family: Inter;"), std::string::npos);
}

TEST(FontStyling, WeightsRunFromUltralightToBlack) {
    // The numbers rise in steps of 100 from the thinnest to the heaviest, as CSS font weights do.
    // The table is written out by hand so that a reordered enumeration cannot shift the expected
    // numbers along with it.
    const std::pair<Weight, int> table[] = {
        {Weight::ultralight, 100}, {Weight::thin, 200},   {Weight::light, 300},
        {Weight::regular, 400},    {Weight::medium, 500}, {Weight::semibold, 600},
        {Weight::bold, 700},       {Weight::heavy, 800},  {Weight::black, 900}};
    for (const auto& [weight, number] : table) {
        // The weight's own text is added to a failure, since the loop would not show which entry
        // was wrong.
        EXPECT_EQ(numericWeight(weight), number) << rawText(weight);
    }
}

} // namespace
} // namespace vestril::config::test
