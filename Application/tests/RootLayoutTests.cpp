/*
 * Checks how a root view is divided into a content area, an optional navigation bar and an
 * optional side container. Each table row carries a view size and two options, which one
 * parameterised test feeds to RootLayout::compute before comparing the three results. An absent
 * view is expected as an empty optional, not as a rectangle of zero size. Comparison is exact, so
 * the rows use whole numbers.
 */
#include "Application/Root/RootLayout.h"
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vestril::config {
// Stands in the namespace of Rect because GoogleTest finds it by argument-dependent lookup; moved
// elsewhere, a failed comparison would no longer print as (x, y, width, height).
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", "
         << rect.size.height << ")";
}
} // namespace vestril::config

namespace vestril::app {
namespace {

using config::Rect;
using config::Size;
using testsupport::rowName;

Rect rect(double x, double y, double width, double height) {
    return {{x, y}, {width, height}};
}

struct LayoutRow {
    std::string what;
    Size view;
    bool showsNavigation;
    // Empty means no side container, and then the content keeps the full width.
    std::optional<double> sideContainerWidth;
    Rect content;
    std::optional<Rect> navigation;
    std::optional<Rect> sideContainer;
};

class RootLayoutCases : public testing::TestWithParam<LayoutRow> {};

TEST_P(RootLayoutCases, PlacesTheThreeViews) {
    const LayoutRow& row = GetParam();
    const RootLayout layout = RootLayout::compute(row.view, row.showsNavigation, row.sideContainerWidth);
    EXPECT_EQ(layout.content, row.content);
    EXPECT_EQ(layout.navigation, row.navigation);
    EXPECT_EQ(layout.sideContainer, row.sideContainer);
}

// In a view 600 high the bar takes 30 and leaves 15 below it, so the content ends at 600 - 45 =
// 555. Where a subtraction would go negative the result stops at 0: in the view 40 high, 40 - 45
// gives a content height of 0, and the bar starts at y 0 with its full 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootLayoutCases,
    testing::Values(
        LayoutRow{"no side container, navigation hidden: the content fills the view",
                  {1000, 600},
                  false,
                  std::nullopt,
                  rect(0, 0, 1000, 600),
                  std::nullopt,
                  std::nullopt},
        LayoutRow{"no side container, navigation shown: 30 high, 15 above the bottom, as wide as the view",
                  {1000, 600},
                  true,
                  std::nullopt,
                  rect(0, 0, 1000, 555),
                  rect(0, 555, 1000, 30),
                  std::nullopt},
        LayoutRow{"side container 250 wide, navigation hidden: x 750 to 1000, 15 from top and bottom",
                  {1000, 600},
                  false,
                  250,
                  rect(0, 0, 750, 600),
                  std::nullopt,
                  rect(750, 15, 250, 570)},
        LayoutRow{"side container 250 wide, navigation shown: the bar spans the width left of it",
                  {1000, 600},
                  true,
                  250,
                  rect(0, 0, 750, 555),
                  rect(0, 555, 750, 30),
                  rect(750, 15, 250, 570)},
        LayoutRow{"a side container wider than the view leaves the content no width",
                  {200, 100},
                  true,
                  250,
                  rect(0, 0, 0, 55),
                  rect(0, 55, 0, 30),
                  rect(0, 15, 250, 70)},
        LayoutRow{"a view lower than the bar and its margin leaves the content no height",
                  {300, 40},
                  true,
                  std::nullopt,
                  rect(0, 0, 300, 0),
                  rect(0, 0, 300, 30),
                  std::nullopt}),
    rowName);

} // namespace
} // namespace vestril::app
