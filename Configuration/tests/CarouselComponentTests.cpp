/*
 * Checks how a carousel decodes: its defaults, the limits on its default index and scroll delay,
 * and the paths given to its pages. The carousel and textPage helpers build the input, and
 * slidesWithComponents places it in a slide list for decodeRootKey. Rejected carousels are rows
 * for ComponentDecodingFailure, with the messages on limits made by indexMessage and delayMessage;
 * accepted ones are rows for CarouselAccepted. A last test covers the monitoring table's defaults,
 * values and one type error.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/SlideItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

using Keys = std::initializer_list<std::pair<std::string, PlistValue>>;

PlistValue textPage() {
    return dictionaryOf({{"Type", "Text"}, {"Text", "Page"}});
}

// Extra keys are inserted last, so a key given as Type or Components would replace the one set
// here. Both lists are read before the call returns, while the temporaries behind them still live.
PlistValue carousel(std::initializer_list<PlistValue> pages, Keys keys = {}) {
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Type", "Carousel");
    dictionary.insertOrAssign("Components", arrayOf(pages));
    for (const auto& [key, value] : keys) {
        dictionary.insertOrAssign(key, value);
    }
    return PlistValue(dictionary);
}

// The reference points into slides, which must outlive it. An empty list at one of the levels
// makes at() throw.
const ComponentItem& firstComponent(const std::vector<SlideItem>& slides) {
    return slides.at(0).containers->rawValue().at(0).components->rawValue().at(0);
}

const std::string atCarousel = "Slides[0].Containers[0].Components[0]";

// The path appears twice: the check belongs to the carousel, while the inner error names its
// DefaultIndex key. Index and count come as text, so the message holds the expected digits
// exactly, as in (5000000000) for the index beyond 32 bits.
std::string indexMessage(const std::string& path, const std::string& index, const std::string& count) {
    return "Decoding error at '" + path + "'. Error at '" + path +
           ".DefaultIndex'. When specified, the carousel default index (" + index +
           ") should be greater than or equal to 0 and lesser than the components count (" + count +
           ") in the carousel.";
}

std::string delayMessage(const std::string& path) {
    return "Decoding error at '" + path + "'. Error at '" + path +
           ".ScrollDelay'. When specified, the carousel auto scroll delay (ScrollDelay) should be greater "
           "than or "
           "equal to 1.";
}

// A valid index satisfies 0 <= index < count, so 3 fails for three pages. The default index 0 is
// held to this too: with no pages, 0 < 0 is false and the empty carousel fails. The delay must be
// at least 1; NaN is not below 1 either, so a check that merely refused smaller values would let
// it through. The index is checked first, so index 4 with delay 0.2 reports the index alone. Type
// errors, such as an index of 0.5, are reported at the key itself.
INSTANTIATE_TEST_SUITE_P(
    Carousel, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"the index equal to the count of pages",
                 carousel({textPage(), textPage(), textPage()}, {{"DefaultIndex", 3}}),
                 indexMessage(atCarousel, "3", "3")},
        ErrorRow{"a negative index", carousel({textPage()}, {{"DefaultIndex", -1}}),
                 indexMessage(atCarousel, "-1", "1")},
        ErrorRow{"no pages: the default index is checked too", carousel({}),
                 indexMessage(atCarousel, "0", "0")},
        ErrorRow{"an index beyond 32 bits",
                 carousel({textPage()}, {{"DefaultIndex", std::int64_t{5000000000}}}),
                 indexMessage(atCarousel, "5000000000", "1")},
        ErrorRow{"a delay below one second", carousel({textPage()}, {{"ScrollDelay", 0.5}}),
                 delayMessage(atCarousel)},
        ErrorRow{"a delay of zero", carousel({textPage()}, {{"ScrollDelay", 0}}), delayMessage(atCarousel)},
        ErrorRow{"a delay that is no number", carousel({textPage()}, {{"ScrollDelay", std::nan("")}}),
                 delayMessage(atCarousel)},
        ErrorRow{"a bad index and a bad delay: only the index",
                 carousel({textPage()}, {{"DefaultIndex", 4}, {"ScrollDelay", 0.2}}),
                 indexMessage(atCarousel, "4", "1")},
        ErrorRow{"a carousel page checks its own pages",
                 carousel({textPage(), carousel({textPage()}, {{"DefaultIndex", 1}})}),
                 indexMessage(atCarousel + ".Components[1]", "1", "1")},
        ErrorRow{"a page of no known kind", carousel({textPage(), dictionaryOf({{"Type", "Slide"}})}),
                 "Decoding error at '" + atCarousel +
                     ".Components[1]'. Missing required key 'Type' or wrong value. Expected type: string | "
                     "Possible values: 'Text', 'Image', 'Button', 'Web', 'Spacer', 'AppMonitor', 'PDF', "
                     "'Video', 'Input', 'Carousel'."},
        ErrorRow{"no \"Components\"", dictionaryOf({{"Type", "Carousel"}, {"DefaultIndex", 0}}),
                 "Missing required key 'Components' at '" + atCarousel + "'."},
        ErrorRow{"an index with a fraction", carousel({textPage()}, {{"DefaultIndex", 0.5}}),
                 "Decoding error at '" + atCarousel + ".DefaultIndex'. " + wrongFormat +
                     "\nExpected type: integer (number)."},
        ErrorRow{"a height given as text", carousel({textPage()}, {{"Height", "300"}}),
                 "Decoding error at '" + atCarousel + ".Height'. " + wrongFormat +
                     "\nExpected type: real (number)."}),
    rowName);

// Expected values after decoding. scrollDelay is nullopt when the carousel gives no delay, as no
// default takes its place.
struct CarouselRow {
    const char* what;
    PlistValue value;
    std::int64_t defaultIndex;
    std::optional<double> scrollDelay;
    double height;
};

class CarouselAccepted : public testing::TestWithParam<CarouselRow> {};

TEST_P(CarouselAccepted, DecodesWithItsValues) {
    // slides must stay in scope for the whole test, since decoded points into it.
    const auto slides =
        decodeRootKey<std::vector<SlideItem>>("Slides", slidesWithComponents({GetParam().value}));
    const auto* decoded = firstComponent(slides.value()).as<CarouselComponent>();
    ASSERT_NE(decoded, nullptr) << GetParam().what;
    EXPECT_EQ(decoded->defaultIndex->rawValue(), GetParam().defaultIndex) << GetParam().what;
    EXPECT_EQ(decoded->scrollDelay->rawValue(), GetParam().scrollDelay) << GetParam().what;
    EXPECT_EQ(decoded->height->rawValue(), GetParam().height) << GetParam().what;
}

// Some rows sit on the edge of what is accepted: index 1 is the last of two pages, and a delay of
// 1 is the smallest allowed. Height has no lower limit, so -20 is kept. For a carousel inside a
// carousel, the values compared are those of the outer one, whose single page makes index 0 valid.
INSTANTIATE_TEST_SUITE_P(
    Rows, CarouselAccepted,
    testing::Values(
        CarouselRow{"two pages and nothing else", carousel({textPage(), textPage()}), 0, std::nullopt, 300},
        CarouselRow{"the last page first", carousel({textPage(), textPage()}, {{"DefaultIndex", 1}}), 1,
                    std::nullopt, 300},
        CarouselRow{"a delay of exactly one second", carousel({textPage()}, {{"ScrollDelay", 1}}), 0, 1.0,
                    300},
        CarouselRow{"a negative height (no range)", carousel({textPage()}, {{"Height", -20}}), 0,
                    std::nullopt, -20},
        CarouselRow{"a carousel page", carousel({carousel({textPage()})}), 0, std::nullopt, 300}),
    rowName);

TEST(CarouselComponent, DefaultsAndPagePaths) {
    // The spacer in front moves the carousel to Components[1], so the page path below has to carry
    // the carousel's own position as well as the page's.
    const auto slides = decodeRootKey<std::vector<SlideItem>>(
        "Slides",
        slidesWithComponents({dictionaryOf({{"Type", "Spacer"}}), carousel({textPage(), textPage()})}));
    const auto& component = slides.value().at(0).containers->rawValue().at(0).components->rawValue().at(1);
    const auto* decoded = component.as<CarouselComponent>();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->cornerRadius->rawValue(), 30.0);
    EXPECT_FALSE(decoded->alwaysShowNavigationButtons->rawValue());
    EXPECT_FALSE(decoded->alwaysShowPageIndicators->rawValue());
    // A page extends the carousel's path with its place among the pages. The margins key serves to
    // read that path, as a key reports the path of the item that holds it.
    EXPECT_EQ(decoded->components->rawValue().at(1).item().margins->decodingPath(),
              "Slides[0].Containers[0].Components[1].Components[1]");
}

// The monitoring table has no checks of its own.
TEST(AppMonitorComponent, DecodesWithItsDefaultsOrItsValues) {
    // Two components in one list: the first gives only its Type and shows the defaults, the second
    // sets three keys.
    const auto slides = decodeRootKey<std::vector<SlideItem>>(
        "Slides",
        slidesWithComponents({dictionaryOf({{"Type", "AppMonitor"}}),
                              dictionaryOf({{"Type", "AppMonitor"},
                                            {"IsMandatory", true},
                                            {"WaitForApplicationToBeInstalledWarningText", "Please wait"},
                                            {"ShowScroller", true}})}));
    const auto& components = slides.value().at(0).containers->rawValue().at(0).components->rawValue();
    const auto* plain = components.at(0).as<AppMonitorComponent>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->nameFontConfiguration->rawValue(), std::nullopt);
    EXPECT_EQ(plain->detailFontConfiguration->rawValue(), std::nullopt);
    EXPECT_FALSE(plain->isMandatory->rawValue());
    EXPECT_EQ(plain->waitForApplicationToBeInstalledWarningText->rawValue(), std::nullopt);
    EXPECT_FALSE(plain->showScroller->rawValue());

    const auto* mandatory = components.at(1).as<AppMonitorComponent>();
    ASSERT_NE(mandatory, nullptr);
    EXPECT_TRUE(mandatory->isMandatory->rawValue());
    EXPECT_EQ(mandatory->waitForApplicationToBeInstalledWarningText->rawValue(), "Please wait");
    EXPECT_TRUE(mandatory->showScroller->rawValue());

    // A text is not converted to a Boolean, so "yes" fails, and the path names the key.
    EXPECT_EQ(
        rootKeyErrorOf<std::vector<SlideItem>>(
            "Slides", slidesWithComponents({dictionaryOf({{"Type", "AppMonitor"}, {"IsMandatory", "yes"}})})),
        "Decoding error at 'Slides[0].Containers[0].Components[0].IsMandatory'. " + wrongFormat +
            "\nExpected type: bool.");
}

} // namespace
} // namespace vestril::config::test
