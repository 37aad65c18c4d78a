/*
 * Checks how PDF links are read and how the component shows a document, from a file or from a
 * server, and follows clicks on its links. The documents are written here as text, with links at
 * known places, so each expected position can be worked out from the page size. The click test
 * finds its points with the same layout the component uses and first checks the drawn pixels, so
 * an error in that layout shows up as well. Failures are observed through the log, where the
 * component reports a document it cannot read.
 */
#include "Application/Components/Media/PDFComponentView.h"
#include "Application/Components/Media/PDFDocumentLinks.h"
#include "Application/Components/Media/PDFPageLayout.h"
#include "Application/Logging/LogSubject.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/Clicks.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Foundation/tests/TemporaryFolder.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using test::click;

using ComponentViews::PDF;

// A PDF file of these objects, the first the catalog.
std::string pdfDocument(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // Objects are numbered from 1 by their place in the list, and references such as "2 0 R" rely
    // on that. Each offset is taken before its object is appended, so it points at the object's
    // first byte.
    for (std::size_t index = 0; index < objects.size(); ++index) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table has one entry more than there are objects, because it starts with the free entry
    // for number 0.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // An entry has a fixed width, so the offset is padded to ten digits. The first object
        // follows the nine bytes of the header line and gets "0000000009".
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    // The root is fixed as object 1, which is why the catalog must come first. The number after
    // startxref is where the table begins.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A document of two 200-point pages; the first has a link to an address at its top left and a
// link to a quarter down the second page at its top right, each drawn as a black box.
std::string documentWithLinks() {
    // The boxes cover the same areas as the link rectangles below: the first starts at 10, 150 and
    // measures 80 by 40, which gives [10 150 90 190]. Change both together.
    const std::string boxes = "0 g 10 150 80 40 re f 110 150 80 40 re f";
    // The place in this list is the object number: 3 and 4 are the pages, 5 and 6 the links, 7 the
    // drawing. Inserting an object means renumbering the references.
    return pdfDocument({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 6 0 R] /Contents 7 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 150 90 190] /A << /S /URI /URI (https://example.com/) >> "
        ">>",
        "<< /Type /Annot /Subtype /Link /Rect [110 150 190 190] /Dest [4 0 R /XYZ 0 150 0] >>",
        "<< /Length " + std::to_string(boxes.size()) + " >>\nstream\n" + boxes + "\nendstream",
    });
}

config::PDFComponent pdfItem(const Url& url, bool linksEnabled) {
    config::PDFComponent item;
    item.fileURL->setValue(url);
    item.linksEnabled->setValue(linksEnabled);
    return item;
}

std::unique_ptr<PDF> makePDF(config::PDFComponent item) {
    // Qt needs the application object before any widget is made.
    test::widgetApplication();
    auto view = std::make_unique<PDF>(std::move(item), test::unloadedConfiguration());
    // A document from a file is in place when this returns; one from a server arrives later
    // through the event loop.
    view->load();
    return view;
}

TEST(PDFDocumentLinks, ReadsTheLinksOfEachPage) {
    auto links = PDFDocumentLinks::read(QByteArray::fromStdString(documentWithLinks()));
    ASSERT_TRUE(links);
    ASSERT_EQ(links->links().size(), 2u);
    // Points are shares of the page from its top left, while PDF counts up from the bottom. Here
    // 0.25 and 0.15 of 200 are 50 across and 30 down, which is 170 up and inside [10 150 90 190].
    const PDFLink* address = links->linkAt(0, QPointF(0.25, 0.15));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->url, QStringLiteral("https://example.com/"));
    const PDFLink* inside = links->linkAt(0, QPointF(0.75, 0.15));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->targetPage, 1);
    // The destination is 150 up a page of 200, so 50 down from the top, and 50 / 200 = 0.25.
    EXPECT_EQ(inside->targetTop, 0.25);
    // This is 100 across, between the two boxes, and 160 down, far below both.
    EXPECT_EQ(links->linkAt(0, QPointF(0.5, 0.8)), nullptr);
    // Removes only links with an address; the one to the second page must still be found.
    links->removeURLLinks();
    EXPECT_EQ(links->linkAt(0, QPointF(0.25, 0.15)), nullptr);
    EXPECT_NE(links->linkAt(0, QPointF(0.75, 0.15)), nullptr);
    EXPECT_FALSE(PDFDocumentLinks::read("not a document"));
}

TEST(PDFComponentView, ShowsTheDocumentWithItsAddressLinksInertUnlessEnabled) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.path() / "guide.pdf";
    // The stream is a temporary, so the file is written and closed before the view opens it.
    std::ofstream(path, std::ios::binary) << documentWithLinks();
    for (const bool enabled : {false, true}) {
        test::LogRecorder log;
        auto view = makePDF(pdfItem(Url::fileUrl(path), enabled));
        EXPECT_TRUE(log.entries().empty());
        EXPECT_TRUE(view->shouldFillSpace());
        EXPECT_EQ(view->pdfView()->objectName(), QStringLiteral("pdf"));
        ASSERT_NE(view->document(), nullptr);
        EXPECT_EQ(view->pdfView()->document(), view->document());
        EXPECT_EQ(view->document()->pageCount(), 2);
        ASSERT_TRUE(view->links());
        // With links disabled the address link is dropped and only the one within the document is
        // left, so the count is 1 and not 2.
        EXPECT_EQ(view->links()->links().size(), enabled ? 2u : 1u);
        EXPECT_NE(view->links()->linkAt(0, QPointF(0.75, 0.15)), nullptr);
    }
}

TEST(PDFComponentView, WarnsAboutADocumentItCannotReadAndKeepsItsOwn) {
    testsupport::TemporaryFolder folder;
    const std::string missing = folder.path() / "missing guide.pdf";
    const std::string notPdf = folder.path() / "notes.pdf";
    std::ofstream(notPdf) << "plain text";
    // A missing file and one that is no PDF must end the same way, with no document and a single
    // warning. The first path has a space in it, which the message must show as a space and not as
    // an escape.
    for (const std::string& path : {missing, notPdf}) {
        test::LogRecorder log;
        auto view = makePDF(pdfItem(Url::fileUrl(path), false));
        EXPECT_EQ(view->document(), nullptr);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].first, platform::LogLevel::warning);
        EXPECT_EQ(log.entries()[0].second, std::string(emoji(LogSubject::configuration)) +
                                               " Unable to retrieve PDF file at 'file://" + path + "'");
    }
    // Escapes that decode to no text are logged as written.
    const std::string undecodable = "file://" + folder.path().string() + "/guide%FF.pdf";
    const auto address = Url::parse(undecodable);
    ASSERT_TRUE(address);
    test::LogRecorder log;
    auto view = makePDF(pdfItem(*address, false));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].second, std::string(emoji(LogSubject::configuration)) +
                                           " Unable to retrieve PDF file at '" + undecodable + "'");
}

TEST(PDFComponentView, ShowsADocumentWithoutPagesEmptyAndSaysNothing) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.path() / "empty.pdf";
    // A valid catalog whose page list is empty, so reading it succeeds although there is nothing
    // to show.
    std::ofstream(path, std::ios::binary)
        << pdfDocument({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    test::LogRecorder log;
    auto view = makePDF(pdfItem(Url::fileUrl(path), false));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(view->pdfView()->document(), nullptr);
    // The links are set but empty, which shows that the document was read, and the view has no
    // document because there is no page to display.
    ASSERT_TRUE(view->links());
    EXPECT_TRUE(view->links()->links().empty());
}

TEST(PDFComponentView, ShowsARemoteDocumentOnceItArrivesWithoutHoldingTheWindowUp) {
    using namespace std::chrono_literals;
    const api::test::LoopbackServer server([](const api::test::RecordedRequest& request) {
        api::test::Reply reply = request.target == "/guide.pdf"
                                     ? api::test::Reply{200, {}, documentWithLinks()}
                                     : api::test::Reply{404, {}, "not here"};
        // Holds back both answers, the document and the 404, so the checks right after a view is
        // made run before its answer can arrive.
        reply.stallBeforeAnswer = 300ms;
        return reply;
    });
    const std::string address = server.url("/guide.pdf");
    test::LogRecorder log;
    QElapsedTimer clock;
    clock.start();
    auto view = makePDF(pdfItem(*Url::parse(address), false));
    EXPECT_LT(clock.elapsed(), 300) << "made without waiting for the server";
    EXPECT_EQ(view->document(), nullptr) << "empty until the document arrives";
    // The answer is only taken in while the event loop turns, so the test waits here and does not
    // just sleep.
    ASSERT_TRUE(test::waitFor([&] { return view->document() != nullptr; }));
    EXPECT_EQ(view->pdfView()->document(), view->document());
    EXPECT_EQ(view->document()->pageCount(), 2);
    EXPECT_TRUE(log.entries().empty());

    // A view gone before its document arrives takes nothing; an unreachable one is reported late.
    makePDF(pdfItem(*Url::parse(address), false)).reset();
    // The recorder has been listening since the first view, so finding this address in the first
    // entry also shows that the view dropped before had logged nothing.
    const std::string missing = server.url("/missing.pdf");
    auto unreachable = makePDF(pdfItem(*Url::parse(missing), false));
    // The answer is still held back by the server, so a warning here would be too early.
    EXPECT_TRUE(log.entries().empty());
    ASSERT_TRUE(test::waitFor([&] { return !log.entries().empty(); }));
    EXPECT_EQ(log.entries()[0].second, std::string(emoji(LogSubject::configuration)) +
                                           " Unable to retrieve PDF file at '" + missing + "'");
    EXPECT_EQ(unreachable->document(), nullptr);
}

// Where a point of a page (shares of its size) lies in the view's viewport, by the layout the
// component maps its clicks with.
QPoint viewportPointOf(const PDF& view, int page, QPointF share) {
    // The layout needs the sizes of all pages, since a page's position depends on those above it.
    std::vector<QSizeF> sizes;
    for (int index = 0; index < view.document()->pageCount(); ++index) {
        sizes.push_back(view.document()->pagePointSize(index));
    }
    const QPdfView& pdfView = *view.pdfView();
    // Margins and spacing are taken from the view itself. Page sizes are in points of 1/72 inch,
    // so the screen's dots per inch divided by 72 gives the scale.
    const auto layout = PDFPageLayout::fitToWidth(
        sizes, pdfView.viewport()->width(), pdfView.documentMargins(), pdfView.pageSpacing(),
        QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0);
    const QRect& frame = layout.pages().at(static_cast<std::size_t>(page));
    // The frame lies in the coordinates of the whole scrolled content, so the scroll position is
    // taken off. A point computed before scrolling is therefore out of date afterwards.
    return frame.topLeft() +
           QPoint(static_cast<int>(share.x() * frame.width()), static_cast<int>(share.y() * frame.height())) -
           QPoint(pdfView.horizontalScrollBar()->value(), pdfView.verticalScrollBar()->value());
}

// The view's pages are drawn on worker threads: waits until the point is dark.
bool drawnDark(QWidget* viewport, QPoint at) {
    QElapsedTimer clock;
    clock.start();
    // Gives up after five seconds and returns false. Each round lets finished pages in through the
    // event loop and then draws the viewport afresh.
    while (clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Lightness runs from 0 to 255, so below 64 accepts the black box even with softened
        // edges, but not the white page.
        if (viewport->grab().toImage().pixelColor(at).lightness() < 64) {
            return true;
        }
    }
    return false;
}

TEST(PDFComponentView, AClickOnALinkGoesToItsPageOrOpensItsAddressWhenEnabled) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder.path() / "guide.pdf";
    std::ofstream(path, std::ios::binary) << documentWithLinks();
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "links enabled" : "links disabled");
        auto view = makePDF(pdfItem(Url::fileUrl(path), enabled));
        std::vector<QUrl> opened;
        // Collects the addresses in place of opening them, so the test can compare them and starts
        // no browser.
        view->setLinkOpener([&](const QUrl& address) { opened.push_back(address); });
        // Two pages do not fit: the view scrolls.
        view->resize(300, 100);
        view->show();
        QWidget* viewport = view->pdfView()->viewport();
        QScrollBar* scroll = view->pdfView()->verticalScrollBar();

        // The boxes are drawn exactly where the component looks for the links.
        const QPoint address = viewportPointOf(*view, 0, QPointF(0.25, 0.15));
        const QPoint inside = viewportPointOf(*view, 0, QPointF(0.75, 0.15));
        // Also waits for the page to be drawn, which the brightness check further down relies on.
        ASSERT_TRUE(drawnDark(viewport, address));
        // Just inside a corner: the left box covers 0.05 to 0.45 across and 0.05 to 0.25 down. The
        // next check does the same for the opposite corner of the right box, which ends at 0.95
        // and 0.25.
        EXPECT_TRUE(drawnDark(viewport, viewportPointOf(*view, 0, QPointF(0.06, 0.06))));
        EXPECT_TRUE(drawnDark(viewport, viewportPointOf(*view, 0, QPointF(0.94, 0.24))));
        // 100 across and 60 down lies between the boxes and below them, so it must be bright.
        // Without it, a viewport that was dark all over would pass.
        EXPECT_GT(
            viewport->grab().toImage().pixelColor(viewportPointOf(*view, 0, QPointF(0.5, 0.3))).lightness(),
            192);

        // A click beside the links comes first, so the comparison of the opened addresses also
        // shows that it opened nothing.
        click(viewport, viewportPointOf(*view, 0, QPointF(0.5, 0.3)));
        click(viewport, address);
        EXPECT_EQ(opened, enabled ? std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/"))}
                                  : std::vector<QUrl>{});
        // Opening an address, or ignoring it, must leave the document where it was.
        EXPECT_EQ(scroll->value(), 0);

        click(viewport, inside);
        EXPECT_GT(scroll->value(), 0);
        // The point is worked out again with the new scroll position. The target, 0.25 down the
        // second page, must now be at the top edge, give or take a pixel of rounding.
        EXPECT_NEAR(viewportPointOf(*view, 1, QPointF(0, 0.25)).y(), 0, 1)
            << "a quarter down the second page at the top";
        // The viewport now shows the second page, so a click in its middle must not find a link of
        // the first page that was there before scrolling.
        click(viewport, QPoint(viewport->width() / 2, 50));
        EXPECT_EQ(opened.size(), enabled ? 1u : 0u) << "the second page has no link";
    }
}

} // namespace
} // namespace vestril::app
