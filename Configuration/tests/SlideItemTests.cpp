/*
 * Checks which slides decoding refuses for their containers' widths, with the exact error text,
 * and how the accepted ones divide their width. Two small builders make the property list values,
 * and tables of rows feed them to parameterized tests. Refused rows are decoded under a root key
 * and compared by message; accepted rows are decoded the same way and then asked for their
 * composition, which either holds one ratio per container or says that none was specified. Single
 * tests at the end of each part cover the menu bar slide, the default values and a slide built
 * without decoding.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/SlideItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

using Keys = std::initializer_list<std::pair<std::string, PlistValue>>;

// A container without components and with the given width keys.
PlistValue container(Keys keys = {}) {
    // Starts from an empty "Components" array so that the container is complete apart from its
    // widths. The given keys are written afterwards and would replace an entry of the same name.
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Components", arrayOf({}));
    for (const auto& [key, value] : keys) {
        dictionary.insertOrAssign(key, value);
    }
    return PlistValue(dictionary);
}

// An empty list gives a slide with an empty "Containers" array, which is accepted, unlike a slide
// without that key.
PlistValue slide(std::initializer_list<PlistValue> containers) {
    return dictionaryOf({{"Containers", arrayOf(containers)}});
}

// ---- The width rules, as the root reports them for the second slide ----

class SlideWidthRules : public testing::TestWithParam<ErrorRow> {};

// A plain valid slide stands first, so the slide under test has index 1 and the message must show
// that the right index is reported. The whole text is compared, line breaks included.
TEST_P(SlideWidthRules, RefuseTheSlideWithTheExactText) {
    EXPECT_EQ(
        rootKeyErrorOf<std::vector<SlideItem>>("Slides", arrayOf({slide({container()}), GetParam().value})),
        GetParam().message)
        << GetParam().what;
}

// Prefix for the rules that look at the containers together: the outer path names the slide, the
// inner one its "Containers" key. Errors inside a single container carry that container's path
// instead, so their rows spell out the whole message.
const std::string atSecondSlide = "Decoding error at 'Slides[1]'. Error at 'Slides[1].Containers'. ";

// Sums are added as doubles in container order and compared with 1 without a tolerance, so the
// order within a row matters: 0.2 + 0.4 gives 0.6000000000000001, then 0.9000000000000001 and
// 1.0000000000000002, which is too much, while 0.7 + 0.2 + 0.1 stops at 0.9999999999999999. A sum
// below 1 is refused when no container is left to take the rest. "IsLarge" counts as used even
// when given as false, and mixing it with "WidthRatio" is reported before a wrong number of
// containers.
INSTANTIATE_TEST_SUITE_P(
    Rows, SlideWidthRules,
    testing::Values(
        ErrorRow{
            "the sum above one", slide({container({{"WidthRatio", 0.7}}), container({{"WidthRatio", 0.6}})}),
            atSecondSlide + "Widths ratios sum for containers should be lesser than or equal to 1 (currently "
                            "equal to 1.2999999999999998)"},
        ErrorRow{"a sum one step above one is compared exactly",
                 slide({container({{"WidthRatio", 0.2}}), container({{"WidthRatio", 0.4}}),
                        container({{"WidthRatio", 0.3}}), container({{"WidthRatio", 0.1}})}),
                 atSecondSlide +
                     "Widths ratios sum for containers should be lesser than or equal to 1 (currently "
                     "equal to 1.0000000000000002)"},
        ErrorRow{"a sum one step below one is compared exactly",
                 slide({container({{"WidthRatio", 0.7}}), container({{"WidthRatio", 0.2}}),
                        container({{"WidthRatio", 0.1}})}),
                 atSecondSlide + "The sum of widths ratios should be equal to 1 (currently equal to "
                                 "0.9999999999999999)"},
        ErrorRow{"the sum equal to one with a container left without a ratio",
                 slide({container({{"WidthRatio", 0.5}}), container({{"WidthRatio", 0.5}}), container()}),
                 atSecondSlide +
                     "Widths ratios sum for containers is equal to 1 but other containers have no "
                     "width specified.\nPlease specify a 'WidthRatio' for the remaining containers "
                     "or make the sum lesser than 1."},
        ErrorRow{"every container with a ratio and the sum below one",
                 slide({container({{"WidthRatio", 0.3}}), container({{"WidthRatio", 0.3}})}),
                 atSecondSlide + "The sum of widths ratios should be equal to 1 (currently equal to 0.6)"},
        ErrorRow{"a whole sum keeps its decimal", slide({container({{"WidthRatio", 0.0}})}),
                 atSecondSlide + "The sum of widths ratios should be equal to 1 (currently equal to 0.0)"},
        ErrorRow{"\"IsLarge\" among three containers",
                 slide({container({{"IsLarge", true}}), container(), container()}),
                 atSecondSlide + "'IsLarge' containers option only be used with 2 containers"},
        ErrorRow{"\"IsLarge\" given false on a single container", slide({container({{"IsLarge", false}})}),
                 atSecondSlide + "'IsLarge' containers option only be used with 2 containers"},
        ErrorRow{"both containers large",
                 slide({container({{"IsLarge", true}}), container({{"IsLarge", true}})}),
                 atSecondSlide + "Only one container can have the 'IsLarge' option."},
        ErrorRow{"\"IsLarge\" and \"WidthRatio\" mixed across containers",
                 slide({container({{"IsLarge", false}}), container({{"WidthRatio", 0.5}})}),
                 atSecondSlide +
                     "It's not possible to mix 'IsLarge' and 'WidthRatio' options for containers in "
                     "a slide"},
        ErrorRow{"the mix is refused before the count of large containers",
                 slide({container({{"IsLarge", true}}), container({{"WidthRatio", 0.2}}), container()}),
                 atSecondSlide +
                     "It's not possible to mix 'IsLarge' and 'WidthRatio' options for containers in "
                     "a slide"},
        ErrorRow{"both keys in one container: the container's own exclusion",
                 slide({container({{"IsLarge", false}, {"WidthRatio", 0.5}}), container()}),
                 "Decoding error at 'Slides[1].Containers[0]'. The key IsLarge excludes a key specified in "
                 "[\"WidthRatio\"]."},
        ErrorRow{
            "a ratio above the range", slide({container(), container({{"WidthRatio", 1.01}})}),
            "Decoding error at 'Slides[1].Containers[1]'. Wrong value 1.01 in allowed range 0.0...1.0 at "
            "Slides[1].Containers[1].WidthRatio."},
        ErrorRow{
            "a ratio below the range", slide({container({{"WidthRatio", -0.1}})}),
            "Decoding error at 'Slides[1].Containers[0]'. Wrong value -0.1 in allowed range 0.0...1.0 at "
            "Slides[1].Containers[0].WidthRatio."},
        ErrorRow{"no \"Containers\"", dictionaryOf({{"HideNextButton", true}}),
                 "Missing required key 'Containers' at 'Slides[1]'."},
        ErrorRow{"a slide that is no dictionary", PlistValue("slide"),
                 "Decoding error at 'Slides'. " + wrongFormat + "\nExpected type: array."}),
    rowName);

// This slide is a single value and not an array element, so its path has no index. One large
// container alone breaks the rule that asks for exactly two.
TEST(SlideWidthRules, TheMenuBarSlideReportsItsOwnPath) {
    EXPECT_EQ(
        rootKeyErrorOf<SlideItem>("MenuBarSlide", slide({container({{"IsLarge", true}})})),
        "Decoding error at 'MenuBarSlide'. Error at 'MenuBarSlide.Containers'. 'IsLarge' containers option "
        "only be used with 2 containers");
    // Here the expected type names the slide itself. The same mistake inside the "Slides" array is
    // reported at the array, with the type array.
    EXPECT_EQ(rootKeyErrorOf<SlideItem>("MenuBarSlide", PlistValue(3)),
              "Decoding error at 'MenuBarSlide'. " + wrongFormat +
                  "\nExpected type: SlideItem (dictionary).");
}

// ---- What decodes, and how the width is shared ----

struct CompositionRow {
    // Printed with each failed expectation, since the rows share the same test body.
    const char* what;
    // One whole slide, not the array around it; the test adds the array.
    PlistValue value;
    // None: the view shares the width by its own rule.
    std::optional<std::vector<double>> ratios;
};

class SlideComposition : public testing::TestWithParam<CompositionRow> {};

// Decodes the row as the sole slide, asks it for its composition, and then takes one of two
// branches, depending on whether the row expects ratios.
TEST_P(SlideComposition, SharesTheWidthByTheContainersAsDecoded) {
    const auto slides = decodeRootKey<std::vector<SlideItem>>("Slides", arrayOf({GetParam().value}));
    // Has to stop the test, because front() on an empty list is undefined. The pointer-like result
    // is tested before its size is read.
    ASSERT_TRUE(slides && slides->size() == 1) << GetParam().what;
    const SlideItem& decoded = slides->front();
    const auto& containers = decoded.containers->rawValue();
    // Kept in a local variable because the pointers taken from it by std::get_if below point into
    // it.
    const auto composition = decoded.containersComposition();

    if (!GetParam().ratios) {
        // std::get_if gives null when the variant holds the other alternative, so the assertion
        // comes before the first use of the pointer.
        const auto* notSpecified = std::get_if<SlideItem::NotSpecified>(&composition);
        ASSERT_NE(notSpecified, nullptr) << GetParam().what;
        // The containers are still handed on in this case, so that the view can lay them out.
        EXPECT_EQ(notSpecified->containers.size(), containers.size()) << GetParam().what;
        return;
    }
    const auto* ratio = std::get_if<SlideItem::Ratio>(&composition);
    ASSERT_NE(ratio, nullptr) << GetParam().what;
    // Guards the index in the loop. The row's own list is read with the same index, so a new row
    // must give one ratio for each of its containers.
    ASSERT_EQ(ratio->ratios.size(), containers.size()) << GetParam().what;
    for (std::size_t i = 0; i < containers.size(); ++i) {
        // Exact comparison of doubles: an expected value has to be written so that it yields the
        // same bits, as (1.0 - 0.1) / 2 does.
        EXPECT_EQ(ratio->ratios[i].ratio, (*GetParam().ratios)[i]) << GetParam().what << ", container " << i;
        EXPECT_TRUE(ratio->ratios[i].container == containers[i]) << "the pairs keep the containers in order";
    }
}

// With "IsLarge" the large container gets two thirds and the other one third. The first is large
// where it is given true; in the other rows the second is, even if both are given false. With
// ratios, the containers without one split what is left: 0.5 leaves 0.5 for two, so 0.25 each. The
// ratios 0.1, 0.2 and 0.7 add up to exactly 1 in this order, whereas the reverse order is refused
// above.
INSTANTIATE_TEST_SUITE_P(
    Rows, SlideComposition,
    testing::Values(
        CompositionRow{"no containers", slide({}), std::nullopt},
        CompositionRow{"containers that give neither key", slide({container(), container()}), std::nullopt},
        CompositionRow{"the first container large", slide({container({{"IsLarge", true}}), container()}),
                       std::vector{0.6666666666666666, 0.3333333333333333}},
        CompositionRow{"only the second container large",
                       slide({container(), container({{"IsLarge", true}})}),
                       std::vector{1.0 / 3.0, 2.0 / 3.0}},
        CompositionRow{"a given false makes the other container the large one",
                       slide({container({{"IsLarge", false}}), container()}),
                       std::vector{1.0 / 3.0, 2.0 / 3.0}},
        CompositionRow{"both given false",
                       slide({container({{"IsLarge", false}}), container({{"IsLarge", false}})}),
                       std::vector{1.0 / 3.0, 2.0 / 3.0}},
        CompositionRow{"ratios added in container order reach one exactly",
                       slide({container({{"WidthRatio", 0.1}}), container({{"WidthRatio", 0.2}}),
                              container({{"WidthRatio", 0.7}})}),
                       std::vector{0.1, 0.2, 0.7}},
        CompositionRow{"given ratios summing to exactly one",
                       slide({container({{"WidthRatio", 0.25}}), container({{"WidthRatio", 0.75}})}),
                       std::vector{0.25, 0.75}},
        CompositionRow{"the containers without a ratio share the rest equally",
                       slide({container({{"WidthRatio", 0.5}}), container(), container()}),
                       std::vector{0.5, 0.25, 0.25}},
        CompositionRow{"the rest is not rounded",
                       slide({container(), container({{"WidthRatio", 0.1}}), container()}),
                       std::vector{(1.0 - 0.1) / 2, 0.1, (1.0 - 0.1) / 2}},
        CompositionRow{"ratios of 0 and 1 are in range",
                       slide({container({{"WidthRatio", 0.0}}), container({{"WidthRatio", 1.0}})}),
                       std::vector{0.0, 1.0}}),
    rowName);

TEST(SlideItem, DecodesItsKeysAndDefaults) {
    const auto slides = decodeRootKey<std::vector<SlideItem>>(
        "Slides", arrayOf({slide({}), dictionaryOf({{"Containers", arrayOf({container()})},
                                                    {"HidePreviousButton", true},
                                                    {"HideNextButton", false}})}));
    // Both elements are indexed below, so a wrong count must end the test here.
    ASSERT_TRUE(slides && slides->size() == 2);
    const SlideItem& first = (*slides)[0];
    // An empty array satisfies the required key, and a slide without containers passes the width
    // rules.
    EXPECT_TRUE(first.containers->rawValue().empty());
    EXPECT_EQ(first.containersBorderColor->rawValue(), std::nullopt);
    EXPECT_FALSE(first.hidePreviousButton->rawValue());
    EXPECT_FALSE(first.hideNextButton->rawValue());
    EXPECT_TRUE((*slides)[1].hidePreviousButton->rawValue());
    // The path was recorded during decoding, with the indexes of the slide and the container, and
    // it stays readable afterwards. It names the container that holds the components.
    EXPECT_EQ((*slides)[1].containers->rawValue()[0].components->decodingPath(), "Slides[1].Containers[0]");

    // Built in code, without a file behind it: both the composition and the validation must cope
    // with containers that were not decoded.
    const SlideItem defaults;
    EXPECT_TRUE(std::holds_alternative<SlideItem::NotSpecified>(defaults.containersComposition()));
    EXPECT_NO_THROW(defaults.validateAfterDecoding());
}

} // namespace
} // namespace vestril::config::test
