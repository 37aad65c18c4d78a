/*
 * Runs rows of edges, padding, window and screen through decoding and compares the resulting
 * window origin with the expected point. Each row becomes a dictionary under the root key
 * "Position", so one test covers both the reading of the keys and the arithmetic on the
 * rectangles.
 */
#include "Configuration/Items/WindowPositionItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vestril::config::test {
namespace {

struct OriginRow {
    std::string what;
    std::string horizontal;
    std::string vertical;
    std::optional<double> padding;
    Size window;
    Rect screen;
    Point expected;
};

class WindowOrigin : public testing::TestWithParam<OriginRow> {};

TEST_P(WindowOrigin, PlacesTheWindowAgainstTheChosenEdges) {
    const OriginRow& row = GetParam();
    PlistDictionary keys;
    keys.insertOrAssign("Horizontal", PlistValue(row.horizontal));
    keys.insertOrAssign("Vertical", PlistValue(row.vertical));
    // A row without padding leaves the key out altogether, so the decoder's own default is what
    // gets tested.
    if (row.padding) {
        keys.insertOrAssign("Padding", PlistValue(*row.padding));
    }
    const auto position = decodeRootKey<WindowPositionItem>("Position", PlistValue(keys));
    // Fatal on failure, because the next line dereferences the optional.
    ASSERT_TRUE(position.has_value());
    const Point origin = position->origin(row.window, row.screen);
    EXPECT_DOUBLE_EQ(origin.x, row.expected.x);
    EXPECT_DOUBLE_EQ(origin.y, row.expected.y);
}

const Rect laptop{{0, 0}, {1440, 900}};
const Rect secondScreen{{1440, -200}, {1920, 1080}};

// The y axis points up: "Bottom" with padding 30 gives y 30. "Right" with padding 20 gives 1440 -
// 800 - 20 = 620. The "Top" rows lie 22 below what the padding alone gives: 900 - 600 - 20 = 280,
// expected 258. Centring is not clamped: (1440 - 2000) / 2 = -280.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOrigin,
    testing::Values(
        OriginRow{"right top, padding 20", "Right", "Top", 20.0, {800, 600}, laptop, {620, 258}},
        OriginRow{"padding left out is 20", "Right", "Top", std::nullopt, {800, 600}, laptop, {620, 258}},
        OriginRow{"left bottom", "Left", "Bottom", 30.0, {800, 600}, laptop, {30, 30}},
        OriginRow{"centre ignores the padding", "Center", "Center", 50.0, {800, 600}, laptop, {320, 150}},
        OriginRow{
            "on a screen away from the origin", "Left", "Top", 10.0, {800, 600}, secondScreen, {1450, 248}},
        OriginRow{
            "right bottom on that screen", "Right", "Bottom", 0.0, {800, 600}, secondScreen, {2560, -200}},
        OriginRow{
            "a window larger than the screen", "Center", "Center", 20.0, {2000, 1000}, laptop, {-280, -50}}),
    rowName);

} // namespace
} // namespace vestril::config::test
