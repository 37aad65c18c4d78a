/*
 * Checks how pages given in points are scaled to a viewport's width, stacked, and found again from
 * a pixel position. A layout is built in one call from page sizes, width, margins, spacing and
 * resolution, then asked for its rectangles or for the page under a point. The expected numbers
 * are exact pixels worked out from the constants below, so changing a margin or the spacing
 * changes the tables too.
 */
#include "Application/Components/Media/PDFPageLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

const QMargins viewMargins(6, 6, 6, 6);
constexpr int viewSpacing = 3;

TEST(PDFPageLayout, ScalesEachPageToTheWidthAndStacksThem) {
    struct Row {
        std::string what;
        std::vector<QSizeF> points;
        int viewportWidth;
        double pixelsPerPoint;
        std::vector<QRect> pages;
    };
    // In the second row the page width is 300 - 6 - 6 = 288. The 200 × 100 page keeps its shape at
    // 288 × 144 and starts at 6 + 288 + 3 = 297. For the letter pages, 1056 × 388 / 816 rounds to
    // 502, so the next one starts at 6 + 502 + 3 = 511.
    for (const Row& row : std::vector<Row>{
             {"a square page", {QSizeF(200, 200)}, 300, 1.0, {QRect(6, 6, 288, 288)}},
             {"two pages, a spacing apart",
              {QSizeF(200, 200), QSizeF(200, 100)},
              300,
              1.0,
              {QRect(6, 6, 288, 288), QRect(6, 297, 288, 144)}},
             // 612 × 792 points at 96 dots per inch: 816 × 1056 pixels, then 388 / 816 of that.
             {"letter pages at the screen's resolution",
              {QSizeF(612, 792), QSizeF(612, 792)},
              400,
              96.0 / 72.0,
              {QRect(6, 6, 388, 502), QRect(6, 511, 388, 502)}},
         }) {
        SCOPED_TRACE(row.what);
        const auto layout = PDFPageLayout::fitToWidth(row.points, row.viewportWidth, viewMargins, viewSpacing,
                                                      row.pixelsPerPoint);
        EXPECT_EQ(layout.pages(), row.pages);
    }
}

TEST(PDFPageLayout, FindsThePageUnderAPointAndWhereOnIt) {
    const auto layout =
        PDFPageLayout::fitToWidth({QSizeF(200, 200), QSizeF(200, 100)}, 300, viewMargins, viewSpacing, 1.0);
    struct Row {
        std::string what;
        QPoint point;
        std::optional<int> page;
        QPointF share;
    };
    // Shares are fractions of the page, not pixels: (78, 333) is (78 - 6) / 288 and (333 - 297) /
    // 144, both 0.25. The gap covers rows 294 to 296, and the second page ends before 297 + 144 =
    // 441.
    for (const Row& row : std::vector<Row>{
             {"the first page's top left corner", QPoint(6, 6), 0, QPointF(0, 0)},
             {"the middle of the first page", QPoint(150, 150), 0, QPointF(0.5, 0.5)},
             {"the second page, a quarter in", QPoint(78, 333), 1, QPointF(0.25, 0.25)},
             {"the left margin", QPoint(3, 100), std::nullopt, {}},
             {"the top margin", QPoint(150, 2), std::nullopt, {}},
             {"between the pages", QPoint(150, 295), std::nullopt, {}},
             {"below the last page", QPoint(150, 445), std::nullopt, {}},
         }) {
        SCOPED_TRACE(row.what);
        const auto found = layout.pageAt(row.point);
        // Stops the test on a mismatch, because the checks below read the expected page out of its
        // optional.
        ASSERT_EQ(found.has_value(), row.page.has_value());
        if (found) {
            EXPECT_EQ(found->page, *row.page);
            EXPECT_DOUBLE_EQ(found->share.x(), row.share.x());
            EXPECT_DOUBLE_EQ(found->share.y(), row.share.y());
        }
    }
}

TEST(PDFPageLayout, AViewNarrowerThanItsMarginsHasNoPageToClick) {
    // The margins take 12 of the 10 pixels, which leaves a width of -2.
    const auto layout = PDFPageLayout::fitToWidth({QSizeF(200, 200)}, 10, viewMargins, viewSpacing, 1.0);
    EXPECT_FALSE(layout.pageAt(QPoint(5, 5)));
    EXPECT_FALSE(PDFPageLayout::fitToWidth({}, 300, viewMargins, viewSpacing, 1.0).pageAt(QPoint(150, 150)));
}

} // namespace
} // namespace vestril::app
