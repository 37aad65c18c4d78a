#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace vestril::app {

// One link annotation of a PDF document: its page, its area on the page (as shares of the page's
// width and height, from the top left corner), and what it does: open an address, or go to a page
// of the same document (to a place on it when the link names one: a share of the page's height
// from its top).
struct PDFLink {
    int page = 0;
    QRectF area;
    std::optional<QString> url;
    std::optional<int> targetPage;
    std::optional<double> targetTop;
};

// The link annotations of a document, page by page.
class PDFDocumentLinks {
public:
    // None when the data is no PDF document.
    static std::optional<PDFDocumentLinks> read(const QByteArray& data);

    const std::vector<PDFLink>& links() const { return m_links; }
    int pageCount() const { return m_pageCount; }

    // Makes the links that open an address inert; links inside the document stay.
    void removeURLLinks();

    // The link at that point of the page (shares of the page's size), if any.
    const PDFLink* linkAt(int page, const QPointF& point) const;

private:
    std::vector<PDFLink> m_links;
    int m_pageCount = 0;
};

} // namespace vestril::app
