/*
 * Reads a PDF's link annotations through Poppler into plain values and finds the one under a
 * point. The result holds nothing of Poppler's document, so it can be filtered and searched after
 * that is gone. Removing the address links changes the stored list itself, so later lookups no
 * longer meet them.
 */
#include "Application/Components/Media/PDFDocumentLinks.h"

#include <poppler-link.h>
#include <poppler-qt6.h>

#include <algorithm>

namespace vestril::app {

std::optional<PDFDocumentLinks> PDFDocumentLinks::read(const QByteArray& data) {
    const auto document = Poppler::Document::loadFromData(data);
    if (!document || document->isLocked()) {
        return std::nullopt;
    }
    PDFDocumentLinks result;
    result.m_pageCount = document->numPages();
    for (int index = 0; index < document->numPages(); ++index) {
        const auto page = document->page(index);
        if (!page) {
            continue;
        }
        for (const auto& link : page->links()) {
            PDFLink entry{index, link->linkArea().normalized(), std::nullopt, std::nullopt, std::nullopt};
            if (link->linkType() == Poppler::Link::Browse) {
                entry.url = static_cast<const Poppler::LinkBrowse&>(*link).url();
            } else if (link->linkType() == Poppler::Link::Goto) {
                const auto& go = static_cast<const Poppler::LinkGoto&>(*link);
                // A link into another file is left out: its page number would be taken for a page
                // of this document.
                if (go.isExternal()) {
                    continue;
                }
                const Poppler::LinkDestination destination = go.destination();
                // Poppler counts pages from 1, this code from 0: destination page 3 is stored as
                // 2.
                entry.targetPage = destination.pageNumber() - 1;
                if (destination.isChangeTop()) {
                    entry.targetTop = std::clamp(destination.top(), 0.0, 1.0);
                }
            } else {
                continue;
            }
            result.m_links.push_back(std::move(entry));
        }
    }
    return result;
}

void PDFDocumentLinks::removeURLLinks() {
    std::erase_if(m_links, [](const PDFLink& link) { return link.url.has_value(); });
}

const PDFLink* PDFDocumentLinks::linkAt(int page, const QPointF& point) const {
    // Where areas overlap, the first link read wins. The pointer returned leads into m_links, so
    // it must not be kept past a change of the list.
    const auto found = std::find_if(m_links.begin(), m_links.end(), [&](const PDFLink& link) {
        return link.page == page && link.area.contains(point);
    });
    return found == m_links.end() ? nullptr : &*found;
}

} // namespace vestril::app
