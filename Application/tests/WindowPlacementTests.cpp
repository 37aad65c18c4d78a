/*
 * Table tests for the pure calculations behind placing a window: which screen it goes to, how
 * large a full-screen window is, where a centred one starts and which icon sizes draw a warning.
 * No window or application is needed, since screens come in as plain rectangles and counts. Each
 * row carries a text that names its case in the test output.
 */
#include "Application/Window/WindowPlacement.h"
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using config::Rect;
using config::Size;
using testsupport::rowName;

// Both optionals matter: without a screenIndex the configuration asked for none, and without a
// mainScreen there is nothing to fall back on.
struct ScreenRow {
    std::string what;
    std::optional<std::int64_t> screenIndex;
    std::size_t screenCount;
    std::optional<std::size_t> mainScreen;
    std::optional<std::size_t> expected;
};

class ScreenChoice : public testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenChoice, TakesTheIndexOnlyWhenItNamesAScreen) {
    const ScreenRow& row = GetParam();
    EXPECT_EQ(chosenScreenIndex(row.screenIndex, row.screenCount, row.mainScreen), row.expected);
}

// An index counts only from 0 up to the count minus 1; with two screens, -1 and 2 both give the
// main screen. The huge value would go wrong if the index were narrowed before the comparison.
// With no screens and no main screen the answer is none, not 0.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenChoice,
                         testing::Values(ScreenRow{"no index, the main screen", std::nullopt, 2, 1, 1},
                                         ScreenRow{"index 1 of two", 1, 2, 0, 1},
                                         ScreenRow{"index 0 of two", 0, 2, 1, 0},
                                         ScreenRow{"minus one, the main screen", -1, 2, 1, 1},
                                         ScreenRow{"index equal to the count", 2, 2, 0, 0},
                                         ScreenRow{"one screen, index 3", 3, 1, 0, 0},
                                         ScreenRow{"huge index", INT64_MAX, 2, 0, 0},
                                         ScreenRow{"no screen at all", 0, 0, std::nullopt, std::nullopt}),
                         rowName);

// A row varies only the count and the index; the two rectangles are the same for all rows.
struct FullScreenRow {
    std::string what;
    std::size_t screenCount;
    std::optional<std::int64_t> screenIndex;
    Size expected;
};

class FullScreenSize : public testing::TestWithParam<FullScreenRow> {};

// The first screen keeps 25 points for the menu bar; the screen is 1440 x 900.
TEST_P(FullScreenSize, LeavesOutTheMenuBarUnlessASecondScreenIsChosen) {
    const FullScreenRow& row = GetParam();
    const Rect frame{{0, 0}, {1440, 900}};
    const Rect visible{{0, 0}, {1440, 875}};
    EXPECT_EQ(fullScreenContentSize(frame, visible, row.screenCount, row.screenIndex), row.expected);
}

// Only index 1 of two screens gets the full 900 points. Index 1 with one screen names nothing, so
// the 25 points stay reserved and the height is 875.
INSTANTIATE_TEST_SUITE_P(Cases, FullScreenSize,
                         testing::Values(FullScreenRow{"one screen", 1, std::nullopt, {1440, 875}},
                                         FullScreenRow{"two screens, no index", 2, std::nullopt, {1440, 875}},
                                         FullScreenRow{"two screens, index 0", 2, 0, {1440, 875}},
                                         FullScreenRow{"two screens, index 1", 2, 1, {1440, 900}},
                                         FullScreenRow{"one screen, index 1", 1, 1, {1440, 875}}),
                         rowName);

TEST(CentredWindow, SitsInTheMiddleOfItsScreenWhateverItsPosition) {
    // x is 1440 + (1920 - 1280) / 2 = 1760 and y is (1080 - 768) / 2 = 156. The screen's own
    // origin has to be added, or the window would land on the first screen.
    const auto origin = centredOrigin({1280, 768}, Rect{{1440, 0}, {1920, 1080}});
    EXPECT_DOUBLE_EQ(origin.x, 1760);
    EXPECT_DOUBLE_EQ(origin.y, 156);
}

// The expected warnings are compared in order, height before width, and an empty list means the
// size is accepted.
struct IconRow {
    std::string what;
    IconKind kind;
    Size size;
    std::vector<std::string> expected;
};

class IconSizes : public testing::TestWithParam<IconRow> {};

TEST_P(IconSizes, WarnAboutEverySideOutsideItsRange) {
    const IconRow& row = GetParam();
    EXPECT_EQ(iconSizeWarnings(row.kind, row.size), row.expected);
}

// The next sentence follows the full stop without a space, in the expected texts as in the real
// ones.
const std::string invalid = " pixels which is not valid and can lead to unexpected graphics behaviours.";

// The bounds belong to the range: 15 and 30 pass for the menu bar and 128 passes for the
// application. Each side is judged alone, so 20 x 40 warns about its height only, while 64 x 64
// warns twice. Numbers are printed with one decimal, as 40.0 and 14.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconSizes,
    testing::Values(IconRow{"menu bar 15 x 15", IconKind::menuBar, {15, 15}, {}},
                    IconRow{"menu bar 30 x 30", IconKind::menuBar, {30, 30}, {}},
                    IconRow{"menu bar 40 high",
                            IconKind::menuBar,
                            {20, 40},
                            {"Custom menu bar icon has a height of 40.0" + invalid +
                             "Valid height: 15...30 pixels and a relevant width for this height."}},
                    IconRow{"menu bar 14.5 wide",
                            IconKind::menuBar,
                            {14.5, 20},
                            {"Custom menu bar icon has a width of 14.5" + invalid +
                             "Valid width: 15...30 pixels and a relevant width for this height."}},
                    IconRow{"app icon 128", IconKind::application, {128, 128}, {}},
                    IconRow{"app icon 64",
                            IconKind::application,
                            {64, 64},
                            {"Custom app icon has a height of 64.0" + invalid +
                                 "Valid height: above 128 pixels and a relevant width for this height.",
                             "Custom app icon has a width of 64.0" + invalid +
                                 "Valid width: above 128 pixels and a relevant width for this height."}}),
    rowName);

} // namespace
} // namespace vestril::app
