#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Application/Components/Media/PDFDocumentLinks.h"
#include "Configuration/Components/PDFComponent.h"

#include <optional>

class QPdfDocument;
class QPdfView;

namespace vestril::app::ComponentViews {

// A PDF document from a file or a remote address, filling the component. Unless the item enables
// them, the document's links to addresses are made inert; links inside the document stay. An
// unreadable document is reported in the log and the view keeps the one it had.
class PDF : public Base<config::PDFComponent> {
public:
    explicit PDF(config::PDFComponent item);
    PDF(config::PDFComponent item, ContentManager& store);
    ~PDF() override;

    bool shouldFillSpace() const override { return true; }

    QPdfView* pdfView() const { return m_pdfView; }
    QPdfDocument* document() const { return m_document; }
    // The links of the document shown, those that open an address removed unless enabled.
    const std::optional<PDFDocumentLinks>& links() const { return m_links; }

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;

private:
    QPdfView* m_pdfView;
    QPdfDocument* m_document = nullptr;
    std::optional<PDFDocumentLinks> m_links;
};

} // namespace vestril::app::ComponentViews
