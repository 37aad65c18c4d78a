/*
 * Shows a PDF fitted to the width of a scrolling view and follows clicks on its links.
 * updateContent() obtains the bytes, at once for a file address and later for others; present()
 * makes a Qt document and a separate table of links from them and replaces the old pair together.
 * A click passes through eventFilter() to followLinkAt(), which works out the page layout again to
 * find the link under it. A load counter keeps outdated answers from being presented.
 */
#include "Application/Components/Media/PDFComponentView.h"

#include "Application/Components/Media/PDFPageLayout.h"
#include "Application/Logging/Logger.h"
#include "Application/Requests/AddressContent.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Foundation/Utf8.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include <QTemporaryFile>
#include <QVBoxLayout>
#include <cmath>

namespace vestril::app::ComponentViews {

namespace {

// The address as the log shows it: its escapes decoded, or unchanged when they decode to no text.
std::string logged(const Url& url) {
    const std::string absolute = url.absoluteString();
    // "%20" becomes a space, while "%FF" decodes to a byte that is not UTF-8, in which case the
    // whole address stays escaped.
    std::string decoded = Url::percentDecode(absolute);
    return isValidUtf8(decoded) ? decoded : absolute;
}

} // namespace

PDF::PDF(config::PDFComponent item, const CurrentConfiguration& configuration)
    : PDF(std::move(item), ContentManager::shared(), configuration) {}

PDF::PDF(config::PDFComponent item, ContentManager& store, const CurrentConfiguration& configuration)
    : Base(std::move(item), store, configuration), m_pdfView(new QPdfView(this)),
      m_opener([](const QUrl& address) { QDesktopServices::openUrl(address); }) {}

PDF::~PDF() = default;

void PDF::setupView() {
    Base::setupView();
    m_pdfView->setParent(contentView());
    m_pdfView->setObjectName(QStringLiteral("pdf"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // In a scroll area mouse events go to the viewport, so a filter on the view itself would not
    // see the clicks.
    m_pdfView->viewport()->installEventFilter(this);
}

void PDF::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_pdfView);
}

void PDF::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    const Url url = item().fileURL->wrappedValue(configuration().fillers());
    // File addresses raise the counter too. If remote load 1 is still under way when a file is
    // shown as load 2, the late answer finds 1 against 2 and is dropped.
    const auto load = ++m_loads;
    if (url.isFileUrl()) {
        present(url, contentOf(url));
        return;
    }
    // A remote document comes later; the view keeps what it shows until then, and only the last
    // address asked for is shown.
    loadContentOf(
        url, [view = QPointer<PDF>(this), load, url](Result<std::string, AddressContentError> content) {
            // Widgets may be used on the main thread only, so the answer is handed to the main
            // queue before the counter or the view is touched.
            platform::MainQueue::shared().async(view, [view, load, url, content = std::move(content)] {
                if (view->m_loads == load) {
                    view->present(url, content);
                }
            });
        });
}

void PDF::present(const Url& url, const Result<std::string, AddressContentError>& content) {
    std::optional<PDFDocumentLinks> links;
    // Built beside the current document, which stays on show until the new one has proved usable.
    auto* document = new QPdfDocument(this);
    if (content) {
        // The document reads its file as long as it lives.
        auto* file = new QTemporaryFile(document);
        const QByteArray bytes = QByteArray::fromStdString(*content);
        // The document opens the file by name, so the bytes have to be flushed first or it could
        // read an incomplete file. If any step fails, the links stay unset and the check below
        // reports it.
        if (file->open() && file->write(bytes) == bytes.size() && file->flush()) {
            document->load(file->fileName());
            links = PDFDocumentLinks::read(bytes);
        }
    }
    // A document without pages is a document all the same, which Qt's reader refuses: the view
    // shows nothing, and nothing is reported.
    if (links && links->pageCount() == 0) {
        delete document;
        // The null document goes on to the replacement below, which clears the view; a failed load
        // returns early instead and leaves the previous document and its links in place.
        document = nullptr;
    } else if (!content || document->status() != QPdfDocument::Status::Ready || !links) {
        delete document;
        Logger::warning(LogSubject::configuration, "Unable to retrieve PDF file at '" + logged(url) + "'");
        return;
    }
    // The links are certain to be set here, since the branch above returns without them.
    if (!item().linksEnabled->wrappedValue()) {
        links->removeURLLinks();
    }
    // The view gets the new document before the old one is deleted, so it never refers to a
    // destroyed document.
    m_pdfView->setDocument(document);
    delete m_document;
    m_document = document;
    m_links = std::move(links);
}

bool PDF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pdfView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // Only a click that hits a link is consumed; other releases go on to the usual handling.
        if (click->button() == Qt::LeftButton && followLinkAt(click->position().toPoint())) {
            return true;
        }
    }
    return Base::eventFilter(watched, event);
}

bool PDF::followLinkAt(const QPoint& viewportPoint) {
    if (!m_document || !m_links) {
        return false;
    }
    std::vector<QSizeF> pointSizes;
    for (int page = 0; page < m_document->pageCount(); ++page) {
        pointSizes.push_back(m_document->pagePointSize(page));
    }
    // The view draws a point of the page at the screen's logical resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A point is 1/72 inch: at 96 dots per inch this gives 1.33 pixels per point, and without a
    // screen one pixel per point.
    const double pixelsPerPoint = screen ? screen->logicalDotsPerInch() / 72.0 : 1.0;
    // Takes the view's current width, margins and spacing, because the result has to match the
    // pages as drawn. It also assumes the fit-to-width mode chosen in setupView(), so the two must
    // change together.
    const auto layout =
        PDFPageLayout::fitToWidth(pointSizes, m_pdfView->viewport()->width(), m_pdfView->documentMargins(),
                                  m_pdfView->pageSpacing(), pixelsPerPoint);
    // Adding the scroll offset turns a viewport position into one in the whole document: a click
    // at 100 with the bar at 900 lies at 1000.
    const QPoint scrolled(m_pdfView->horizontalScrollBar()->value(), m_pdfView->verticalScrollBar()->value());
    const auto onPage = layout.pageAt(viewportPoint + scrolled);
    const PDFLink* link = onPage ? m_links->linkAt(onPage->page, onPage->share) : nullptr;
    if (!link) {
        return false;
    }
    if (link->url) {
        if (m_opener) {
            m_opener(QUrl(*link->url));
        }
    } else if (link->targetPage && *link->targetPage >= 0 &&
               static_cast<std::size_t>(*link->targetPage) < layout.pages().size()) {
        const QRect& target = layout.pages()[static_cast<std::size_t>(*link->targetPage)];
        // The target's top is a share of the page height: with the page at 1000, a height of 800
        // and a share of 0.25, the bar moves to 1200. Without a share it moves to the top of the
        // page.
        m_pdfView->verticalScrollBar()->setValue(
            target.top() + static_cast<int>(std::lround(link->targetTop.value_or(0.0) * target.height())));
    }
    // Any link that was hit counts as followed, even when there is no opener or its target page is
    // out of range.
    return true;
}

} // namespace vestril::app::ComponentViews
