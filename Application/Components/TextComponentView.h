#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Configuration/Components/TextComponent.h"
#include "Foundation/Url.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QTextEdit;

namespace vestril::app::ComponentViews {

// A read-only text with its variables filled in. When its own font enables links, every link in
// it is blue and lies under a transparent button that opens it.
class Text : public Base<config::TextComponent> {
public:
    using LinkOpener = std::function<void(const Url&)>;

    Text(config::TextComponent item, const CurrentConfiguration& configuration);
    Text(config::TextComponent item, ContentManager& store, const CurrentConfiguration& configuration);

    QTextEdit* textView() const { return m_textView; }
    // The buttons over the links of the current text, in the text's order.
    const std::vector<QAbstractButton*>& linkButtons() const { return m_linkButtons; }

    // Opens the address of the link whose text the button shows.
    void linkButtonClicked(const QAbstractButton& sender);
    // What opens a link: the desktop's handler of the address by default.
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    std::optional<int> contentHeightForWidth(int width) const override;
    void contentViewDidLayout() override;

private:
    bool linksEnabled() const;
    void spreadAlignment(Qt::Alignment alignment);
    void placeText();
    void buildLinkOverlay();
    void addLinkButtons();
    int textHeight(int width) const;

    QTextEdit* m_textView = nullptr;
    std::vector<QAbstractButton*> m_linkButtons;
    LinkOpener m_opener;
    // What the overlay was built for (text and place of the text view), so that it is built again
    // only when one of them changed; showing its buttons lays the view out again.
    QString m_overlayText;
    QRect m_overlayGeometry;
    bool m_buildingOverlay = false;
    // Until its styling has come the text is measured as no height: a measure in the unstyled font
    // would be thrown away a moment later, and each one lays the whole text out.
    bool m_styled = false;
    // The last height measured: the layout asks for the same width again and again, and a measure
    // at a width the view does not lay the text out at lays out a copy of the document.
    struct MeasuredHeight {
        int width;
        QFont font;
        int height;
    };
    mutable std::optional<MeasuredHeight> m_measured;
};

} // namespace vestril::app::ComponentViews
