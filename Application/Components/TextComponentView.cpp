#include "Application/Components/TextComponentView.h"

#include "Application/Components/LinkDetection.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/StyledTextView.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vestril::app::ComponentViews {

namespace {

constexpr int textIndent = 2;

// A button that draws nothing: the text under it shows through.
class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// Where the characters [start, end) of the document lie, in the document's coordinates.
QRectF boundingRect(const QTextDocument& document, int start, int end) {
    QRectF bounds;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from >= to) {
                continue;
            }
            const double left = line.cursorToX(from - block.position());
            const double right = line.cursorToX(to - block.position());
            bounds |= QRectF(origin.x() + left, origin.y() + line.y(), right - left, line.height());
        }
    }
    return bounds;
}

} // namespace

Text::Text(config::TextComponent item, const CurrentConfiguration& configuration)
    : Text(std::move(item), ContentManager::shared(), configuration) {}

Text::Text(config::TextComponent item, ContentManager& store, const CurrentConfiguration& configuration)
    : Base(std::move(item), store, configuration), m_opener([](const Url& address) {
          QDesktopServices::openUrl(QUrl(QString::fromStdString(address.absoluteString())));
      }) {}

void Text::setupView() {
    Base::setupView();
    // Shown once the text has a height.
    if (borderView()) {
        borderView()->hide();
    }
    const auto fillers = configuration().fillers();
    m_textView = makeStyledTextView(item().font->wrappedValue(fillers), configuration(), contentView());
    m_textView->setObjectName(QStringLiteral("text"));
    m_textView->setReadOnly(true);
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setFocusPolicy(Qt::NoFocus);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(m_textView->document(), &QTextDocument::contentsChange, this,
                     [this] { m_measured.reset(); });
    // The links take the blue of the new appearance once the text has its new colour.
    followAppearance(*m_textView, [this, shown = std::make_shared<QColor>(systemColor(SystemColor::link))] {
        if (*shown == systemColor(SystemColor::link)) {
            return;
        }
        *shown = systemColor(SystemColor::link);
        platform::MainQueue::shared().async(this, [this] {
            m_overlayText.clear();
            buildLinkOverlay();
        });
    });
    // The styling comes on the next turn of the main queue; its font and alignment change the
    // text's height and links, so look again right after it.
    platform::MainQueue::shared().async(this, [this] {
        m_styled = true;
        spreadAlignment(m_textView->alignment());
        updateGeometry();
        m_overlayGeometry = QRect();
        placeText();
    });
}

void Text::setupLayout() {
    Base::setupLayout();
}

void Text::updateContent(const std::optional<std::string>&) {
    if (!m_textView) {
        return;
    }
    const auto fillers = configuration().fillers();
    // A new text starts with paragraphs of no alignment: they take the one the old text had.
    const Qt::Alignment alignment = m_textView->alignment();
    m_textView->setPlainText(QString::fromStdString(item().text->wrappedValue(fillers)));
    spreadAlignment(alignment);
    updateGeometry();
    placeText();
}

// The styling aligns the paragraph it finds; a new text has new paragraphs.
void Text::spreadAlignment(Qt::Alignment alignment) {
    QTextDocument* document = m_textView->document();
    // Each edit lays the whole text out again: none when every paragraph has the alignment already.
    bool aligned = true;
    for (QTextBlock block = document->begin(); aligned && block.isValid(); block = block.next()) {
        aligned = block.blockFormat().alignment() == alignment;
    }
    if (aligned) {
        return;
    }
    editLaidOutOnce(*document, [&] {
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(alignment);
        cursor.mergeBlockFormat(format);
    });
}

int Text::textHeight(int width) const {
    if (!m_textView || width <= 0 || !m_styled) {
        return 0;
    }
    const QTextDocument* shown = m_textView->document();
    // Forgotten at every change of the text or its formats; the styling's font changes none of them.
    if (m_measured && m_measured->width == width && m_measured->font == shown->defaultFont()) {
        return m_measured->height;
    }
    int height = 0;
    if (shown->textWidth() == width) {
        // The view lays the text out at this width already.
        height = static_cast<int>(std::ceil(shown->size().height()));
    } else {
        const std::unique_ptr<QTextDocument> document(shown->clone());
        document->setTextWidth(width);
        height = static_cast<int>(std::ceil(document->size().height()));
    }
    m_measured = MeasuredHeight{width, shown->defaultFont(), height};
    return height;
}

std::optional<int> Text::contentHeightForWidth(int width) const {
    // The content guide, 1 point inside the content view at top and bottom, is as high as the text.
    return textHeight(std::max(0, width - textIndent)) + 2;
}

void Text::contentViewDidLayout() {
    placeText();
    if (m_textView && m_textView->height() != 0 && borderView()) {
        borderView()->show();
    }
}

void Text::placeText() {
    if (!m_textView) {
        return;
    }
    // Indented, the text keeps within the content view: it is as much narrower.
    const int width = std::max(0, contentView()->width() - textIndent);
    m_textView->setGeometry(textIndent, 0, width, textHeight(width));
    buildLinkOverlay();
}

bool Text::linksEnabled() const {
    // The component's own font (with its parent style) decides, not the default style.
    const auto font = item().font->wrappedValue();
    return font && font->linksEnabled->wrappedValue() && m_textView;
}

void Text::buildLinkOverlay() {
    const QString shown = m_textView ? m_textView->toPlainText() : QString();
    const QRect geometry = m_textView ? m_textView->geometry() : QRect();
    if (m_buildingOverlay || (shown == m_overlayText && geometry == m_overlayGeometry)) {
        return;
    }
    m_buildingOverlay = true;
    m_overlayText = shown;
    m_overlayGeometry = geometry;
    for (auto* button : m_linkButtons) {
        delete button;
    }
    m_linkButtons.clear();
    if (linksEnabled()) {
        addLinkButtons();
    }
    m_buildingOverlay = false;
}

void Text::addLinkButtons() {
    const auto text = item().text->wrappedValue(configuration().fillers());
    QTextDocument* document = m_textView->document();
    if (document->toPlainText().toStdString() != text) {
        // The shown text is older than the variables; its refresh is on its way.
        return;
    }
    const auto links = detectLinks(text);
    const QColor linkColor = systemColor(SystemColor::link);
    // A new overlay for a new place finds the links coloured already: colouring them again would lay
    // the whole text out again.
    const auto coloured = [document, &linkColor](const DetectedLink& link) {
        for (QTextBlock block = document->findBlock(link.start); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment part = fragment.fragment();
                const int end = part.position() + part.length();
                const QBrush brush = part.charFormat().foreground();
                if (end > link.start && part.position() < link.start + link.length &&
                    (brush.style() == Qt::NoBrush || brush.color() != linkColor)) {
                    return false;
                }
            }
            if (block.position() + block.length() >= link.start + link.length) {
                break;
            }
        }
        return true;
    };
    if (!std::all_of(links.begin(), links.end(), coloured)) {
        editLaidOutOnce(*document, [&] {
            QTextCursor cursor(document);
            QTextCharFormat blue;
            blue.setForeground(linkColor);
            for (const auto& link : links) {
                cursor.setPosition(link.start);
                cursor.setPosition(link.start + link.length, QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(blue);
            }
        });
    }
    int index = 0;
    for (const auto& link : links) {
        auto* button = new LinkButton(QString::fromStdString(link.text), contentView());
        button->setObjectName(QStringLiteral("link-%1").arg(index++));
        const QRectF bounds = boundingRect(*document, link.start, link.start + link.length);
        const QPoint topLeft = m_textView->viewport()->mapTo(contentView(), bounds.topLeft().toPoint());
        button->setGeometry(QRect(topLeft, bounds.size().toSize()));
        QObject::connect(button, &QAbstractButton::clicked, this,
                         [this, button = QPointer<QAbstractButton>(button)] {
                             if (button) {
                                 linkButtonClicked(*button);
                             }
                         });
        button->show();
        button->raise();
        m_linkButtons.push_back(button);
    }
}

void Text::linkButtonClicked(const QAbstractButton& sender) {
    const std::string title = sender.text().toStdString();
    DetectedLink link{0, static_cast<int>(title.size()), title, false};
    const auto found = detectLinks(title);
    link.isEmailAddress = found.size() == 1 && found.front().text == title && found.front().isEmailAddress;
    if (const auto address = Url::parse(linkAddress(link)); address && m_opener) {
        m_opener(*address);
    }
}

} // namespace vestril::app::ComponentViews
