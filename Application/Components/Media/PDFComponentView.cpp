#include "Application/Components/Media/PDFComponentView.h"

#include "Application/Components/Media/AddressContent.h"
#include "Application/Logging/Logger.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace vestril::app::ComponentViews {

namespace {

// The address as the log shows it: its escapes decoded.
std::string logged(const Url& url) {
    return Url::percentDecode(url.absoluteString());
}

} // namespace

PDF::PDF(config::PDFComponent item) : PDF(std::move(item), ContentManager::shared()) {}

PDF::PDF(config::PDFComponent item, ContentManager& store)
    : Base(std::move(item), store), m_pdfView(new QPdfView(this)) {}

PDF::~PDF() = default;

void PDF::setupView() {
    Base::setupView();
    m_pdfView->setParent(contentView());
    m_pdfView->setObjectName(QStringLiteral("pdf"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void PDF::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_pdfView);
}

void PDF::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    const Url url = item().fileURL->wrappedValue(CurrentConfiguration::shared().fillers());
    const auto content = contentOf(url);
    std::optional<PDFDocumentLinks> links;
    auto* document = new QPdfDocument(this);
    if (content) {
        // The document reads its file as long as it lives.
        auto* file = new QTemporaryFile(document);
        const QByteArray bytes = QByteArray::fromStdString(*content);
        if (file->open() && file->write(bytes) == bytes.size() && file->flush()) {
            document->load(file->fileName());
            links = PDFDocumentLinks::read(bytes);
        }
    }
    if (!content || document->status() != QPdfDocument::Status::Ready || !links) {
        delete document;
        Logger::warning(LogSubject::configuration, "Unable to retrieve PDF file at '" + logged(url) + "'");
        return;
    }
    if (!item().linksEnabled->wrappedValue()) {
        links->removeURLLinks();
    }
    m_pdfView->setDocument(document);
    delete m_document;
    m_document = document;
    m_links = std::move(links);
}

} // namespace vestril::app::ComponentViews
