/*
 * Computes where a fit-to-width view places each page, and turns a point back into a page and a
 * share of its size. All pages are scaled before any is placed, because centring needs the widest
 * one.
 */
#include "Application/Components/Media/PDFPageLayout.h"

#include <QSize>

#include <algorithm>

namespace vestril::app {

PDFPageLayout PDFPageLayout::fitToWidth(const std::vector<QSizeF>& pagePointSizes, int viewportWidth,
                                        const QMargins& margins, int pageSpacing, double pixelsPerPoint) {
    // The view's own arithmetic, rounding included, so that a click lands where the page is drawn.
    std::vector<QSize> sizes;
    int widest = 0;
    for (const QSizeF& points : pagePointSizes) {
        QSize size = (points * pixelsPerPoint).toSize();
        // At 4/3 pixels per point, a page 612 points wide becomes 816 pixels; a viewport of 420
        // with side margins of 6 scales it by 408/816 to 408. A width rounded to 0 is left alone,
        // as it cannot be divided by.
        if (size.width() > 0) {
            size *= static_cast<double>(viewportWidth - margins.left() - margins.right()) / size.width();
        }
        widest = std::max(widest, size.width());
        sizes.push_back(size);
    }
    const int totalWidth = std::max(widest + margins.left() + margins.right(), viewportWidth);
    PDFPageLayout layout;
    int top = margins.top();
    for (const QSize& size : sizes) {
        layout.m_pages.emplace_back(QPoint((totalWidth - size.width()) / 2, top), size);
        top += size.height() + pageSpacing;
    }
    return layout;
}

std::optional<PDFPagePoint> PDFPageLayout::pageAt(const QPoint& documentPoint) const {
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        const QRect& page = m_pages[index];
        // An empty page is passed over, so the divisions below never meet a zero size.
        if (page.contains(documentPoint) && !page.isEmpty()) {
            return PDFPagePoint{static_cast<int>(index),
                                QPointF(static_cast<double>(documentPoint.x() - page.x()) / page.width(),
                                        static_cast<double>(documentPoint.y() - page.y()) / page.height())};
        }
    }
    return std::nullopt;
}

} // namespace vestril::app
