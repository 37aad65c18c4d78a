/*
 * Checks how a slide shares its width among containers, in two stages. SlideLayout::weights turns
 * a composition into relative weights, and SlideLayout::frames turns a size, a spacing and such
 * weights into rectangles. The stages are tested apart, so the frame tests pass their weights by
 * hand.
 */
#include "Application/Slides/SlideLayout.h"
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::app {
namespace {

using config::ContainerItem;
using config::SlideItem;
using testsupport::rowName;

struct WeightsRow {
    std::string what;
    SlideItem::ContainersComposition composition;
    std::vector<double> expected;
};

class SlideWeights : public testing::TestWithParam<WeightsRow> {};

TEST_P(SlideWeights, FollowTheComposition) {
    // Exact comparison of doubles works for the row with thirds because 1.0 / 3 is exactly half of
    // 2.0 / 3 in binary floating point.
    EXPECT_EQ(SlideLayout::weights(GetParam().composition), GetParam().expected);
}

SlideItem::Ratio ratios(std::vector<double> values) {
    SlideItem::Ratio ratio;
    for (const double value : values) {
        ratio.ratios.push_back({ContainerItem(), value});
    }
    return ratio;
}

// Weights are relative to the first container, which gets 1: ratios 0.5 and 0.25 give 0.25 / 0.5 =
// 0.5, and a sole 0.4 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlideWeights,
    testing::Values(
        WeightsRow{
            "no ratios: equal widths", SlideItem::NotSpecified{std::vector<ContainerItem>(3)}, {1, 1, 1}},
        WeightsRow{
            "IsLarge first: the second half as wide as the first", ratios({2.0 / 3, 1.0 / 3}), {1, 0.5}},
        WeightsRow{"0.5 for the first only: the others 0.25 each", ratios({0.5, 0.25, 0.25}), {1, 0.5, 0.5}},
        WeightsRow{"a single container with a ratio fills the slide", ratios({0.4}), {1}},
        WeightsRow{"no containers", SlideItem::NotSpecified{}, {}}),
    rowName);

TEST(SlideLayoutFrames, AStandardSlideHasFifteenPointsOfMarginAndGap) {
    const auto frames = SlideLayout::frames({1000, 600}, SlideLayout::standardSpacing, {1, 0.5});
    ASSERT_EQ(frames.size(), 2u);
    // 1000 − 2 × 15 − 15 = 955 points shared 2/3 and 1/3.
    EXPECT_DOUBLE_EQ(frames[0].origin.x, 15);
    EXPECT_DOUBLE_EQ(frames[0].origin.y, 15);
    EXPECT_NEAR(frames[0].size.width, 955.0 * 2 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(frames[0].size.height, 570);
    EXPECT_NEAR(frames[1].origin.x, 15 + 955.0 * 2 / 3 + 15, 1e-9);
    EXPECT_NEAR(frames[1].size.width, 955.0 / 3, 1e-9);
    // The right edge lands at 1000 - 15, so the margin is kept on that side as well.
    EXPECT_NEAR(frames[1].maxX(), 985, 1e-9);
}

TEST(SlideLayoutFrames, ASoleOrMenuBarSlideHasNeither) {
    const auto frames = SlideLayout::frames({900, 400}, 0, {1, 1, 1});
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        EXPECT_EQ(frames[index], (config::Rect{{300.0 * static_cast<double>(index), 0}, {300, 400}}));
    }
    EXPECT_TRUE(SlideLayout::frames({900, 400}, 15, {}).empty());
    // Margins and gap need 45 of the 20 points in width, and the margins 30 of the 10 in height;
    // both negative remainders become 0.
    const auto tiny = SlideLayout::frames({20, 10}, 15, {1, 1});
    EXPECT_EQ(tiny[0].size, (config::Size{0, 0})) << "never below zero";
}

} // namespace
} // namespace vestril::app
