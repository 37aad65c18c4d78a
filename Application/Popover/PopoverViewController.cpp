/*
 * Builds the fixed-size, scrolling view of a popover's Markdown. The constructor settles the size,
 * creates the scroll area and the text view and starts loading the text. The result reaches
 * present, at once on the main thread or queued to it from another one, and present renders it
 * into the text view's document or reports why it cannot. setupView and setupLayout style and
 * place the widgets the constructor made, so they rely on it having created them.
 */
#include "Application/Popover/PopoverViewController.h"

#include "Application/Extensions/TextExtensions.h"
#include "Application/Popover/MarkdownRenderer.h"
#include "Application/Popover/PopoverText.h"
#include "Application/UI/StyledTextView.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QPointer>

#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>

namespace vestril::app {

namespace {

// Fractions are rounded to the nearest whole number, halves away from zero: a width of 299.5 gives
// 300.
QSize sizeOf(const config::ButtonPopover& popover) {
    if (const auto size = popover.size->wrappedValue()) {
        return {static_cast<int>(std::lround(size->width->wrappedValue())),
                static_cast<int>(std::lround(size->height->wrappedValue()))};
    }
    return {300, 400};
}

// The button's path: the popover dictionary's (where the text key was decoded) without its last
// component.
std::string buttonPathOf(const config::ButtonPopover& popover) {
    return removingLastDotComponent(popover.text->decodingPath());
}

void report(const std::string& buttonPath, const std::string& description) {
    std::cout << buttonPath << ". " << description << std::endl;
}

} // namespace

// Members are initialised in the order the header declares them, so m_scrollView must stay
// declared before m_textView, whose creation uses it.
PopoverViewController::PopoverViewController(const config::ButtonPopover& popover,
                                             const CurrentConfiguration& configuration, QWidget* parent)
    : AbstractViewController(parent), m_size(sizeOf(popover)), m_scrollView(new QScrollArea(this)),
      m_textView(makeStyledTextView(popover.font->wrappedValue(configuration.fillers()), configuration,
                                    m_scrollView)) {
    setObjectName(QStringLiteral("markdown"));
    m_scrollView->setObjectName(QStringLiteral("scroll"));
    m_textView->setObjectName(QStringLiteral("text"));
    m_scrollView->resize(m_size);
    std::optional<std::string> styleSheet;
    // Without a font the style sheet stays unset, and appendMarkdown then leaves the document's
    // sheet and font as they are.
    if (const auto font = popover.font->wrappedValue(configuration.fillers())) {
        styleSheet = font->cssStyleBlock(configuration.fillers());
    }
    // A text from a remote address comes later: the view stays empty until then.
    loadPopoverText(popover, configuration,
                    [this, view = QPointer<PopoverViewController>(this), buttonPath = buttonPathOf(popover),
                     styleSheet](Result<std::string, PopoverTextError> text) {
                        // This branch serves a text delivered in line, while the constructor is
                        // still running, so the plain "this" is valid here.
                        if (platform::MainQueue::isMainThread()) {
                            present(buttonPath, text, styleSheet);
                            return;
                        }
                        // Qt widgets may be used only on the main thread, so a text that arrives
                        // on another one is queued. The queued call owns its path, text and style,
                        // as the callback that received them will have ended.
                        platform::MainQueue::shared().async(
                            view, [view, buttonPath, text = std::move(text), styleSheet] {
                                view->present(buttonPath, text, styleSheet);
                            });
                    });
}

void PopoverViewController::present(const std::string& buttonPath,
                                    const Result<std::string, PopoverTextError>& text,
                                    const std::optional<std::string>& styleSheet) {
    if (!text) {
        report(buttonPath, text.error().localizedDescription());
        return;
    }
    if (const auto rendered = appendMarkdown(*m_textView->document(), *text, styleSheet); !rendered) {
        m_textView->clear();
        report(buttonPath, rendered.error().localizedDescription);
    }
}

void PopoverViewController::setupView() {
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The scroll area now resizes the text view to its viewport, so the size set below is only a
    // starting one.
    m_scrollView->setWidgetResizable(true);
    m_textView->resize(m_size);
    m_textView->document()->setDocumentMargin(10);
    m_textView->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own that still allow selecting
    // with the mouse.
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textView->setFocusPolicy(Qt::NoFocus);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, systemColor(SystemColor::clear));
    m_textView->setPalette(palette);
    // The viewport's own fill is turned off along with the base colour, so that what lies behind
    // the text can show through.
    m_textView->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the text view here.
    m_scrollView->setWidget(m_textView);
}

void PopoverViewController::setupLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
    // With no margins in the layout, the scroll area and this widget can share exactly the same
    // fixed size.
    m_scrollView->setFixedSize(m_size);
    setFixedSize(m_size);
}

} // namespace vestril::app
