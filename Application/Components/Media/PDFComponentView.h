#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Application/Components/Media/PDFDocumentLinks.h"
#include "Application/Requests/AddressContent.h"
#include "Configuration/Components/PDFComponent.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

class QPdfDocument;
class QPdfView;

namespace vestril::app::ComponentViews {

// A PDF document from a file or a remote address, filling the component. Unless the item enables
// them, the document's links to addresses are made inert; links inside the document stay. An
// unreadable document is reported in the log and the view keeps the one it had. A click on a link
// goes to its page of the document, or opens its address. A file is read at once; a remote
// document is fetched off the main thread, the view staying as it was (empty at first) until it
// arrives.
class PDF : public Base<config::PDFComponent> {
public:
    using LinkOpener = std::function<void(const QUrl&)>;

    PDF(config::PDFComponent item, const CurrentConfiguration& configuration);
    PDF(config::PDFComponent item, ContentManager& store, const CurrentConfiguration& configuration);
    ~PDF() override;

    bool shouldFillSpace() const override { return true; }

    QPdfView* pdfView() const { return m_pdfView; }
    QPdfDocument* document() const { return m_document; }
    // The links of the document shown, those that open an address removed unless enabled.
    const std::optional<PDFDocumentLinks>& links() const { return m_links; }
    // What opens a link's address: the desktop's handler of the address by default.
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

    // Follows the link under that point of the view's viewport, if any; true when there was one.
    bool followLinkAt(const QPoint& viewportPoint);

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(const Url& url, const Result<std::string, AddressContentError>& content);

    QPdfView* m_pdfView;
    QPdfDocument* m_document = nullptr;
    std::optional<PDFDocumentLinks> m_links;
    LinkOpener m_opener;
    // Counts the loads asked for, so that a document that arrives late does not replace a newer one.
    std::uint64_t m_loads = 0;
};

} // namespace vestril::app::ComponentViews
