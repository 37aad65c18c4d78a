#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>

#include <optional>
#include <vector>

namespace vestril::app {

// A point on one page of a document: the page and the point as shares of the page's width and
// height, from its top left corner (the way the document's links give their areas).
struct PDFPagePoint {
    int page = 0;
    QPointF share;
};

// Where the PDF view lays out the pages of a document when it shows them all, one under the other,
// each as wide as the view: every page scaled to the view's width less the margins, centred, the
// first one under the top margin and each further one a page spacing below the one before. Places
// are in document coordinates: the view's coordinates plus its scroll position.
class PDFPageLayout {
public:
    // `pixelsPerPoint`: the screen's logical resolution over 72.
    static PDFPageLayout fitToWidth(const std::vector<QSizeF>& pagePointSizes, int viewportWidth,
                                    const QMargins& margins, int pageSpacing, double pixelsPerPoint);

    const std::vector<QRect>& pages() const { return m_pages; }

    // The page under a point of the document; none in a margin or between two pages.
    std::optional<PDFPagePoint> pageAt(const QPoint& documentPoint) const;

private:
    std::vector<QRect> m_pages;
};

} // namespace vestril::app
