/*
 * Creates read-only text views at once and styles them in a job queued on the main queue. That job
 * completes the font item, applies font, alignment and colour in one held-back layout, and
 * registers a callback that recolours the text when the appearance changes. Recolouring needs the
 * view's previous text colour to tell ordinary text from parts with their own colour. The
 * configuration is captured by reference in both the job and the callback, so it must outlive
 * them.
 */
#include "Application/UI/StyledTextView.h"

#include "Application/UI/Appearance.h"
#include "Application/UI/Color.h"
#include "Application/UI/Fonts.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>

namespace vestril::app {

namespace {

// The text's colour: the style's for the current appearance, else the label colour.
QColor textColorOf(const std::optional<config::FontItem>& completed,
                   const CurrentConfiguration& configuration) {
    const auto fillers = configuration.fillers();
    if (completed) {
        if (const auto colorItem = completed->color->wrappedValue(fillers)) {
            if (const auto color = Color(*colorItem, fillers).forCurrentAppearance()) {
                return *color;
            }
        }
    }
    return systemColor(SystemColor::label);
}

// Gives every part of the text that has the old colour the new one, and links the link colour
// of the appearance; parts of a colour of their own keep it.
void recolor(QTextEdit& view, const QColor& from, const QColor& to) {
    QTextCursor cursor(view.document());
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QTextCharFormat current = part.charFormat();
            const QBrush brush = current.foreground();
            QTextCharFormat format;
            // Anchors are tested first, so a link takes the link colour whatever colour it had
            // before.
            if (current.isAnchor()) {
                format.setForeground(systemColor(SystemColor::link));
            } else if (brush.style() == Qt::NoBrush || brush.color() == from) {
                format.setForeground(to);
            } else {
                continue;
            }
            cursor.setPosition(part.position());
            // Moving the end with KeepAnchor selects the part: position 5 and length 3 select from
            // 5 to 8.
            cursor.setPosition(part.position() + part.length(), QTextCursor::KeepAnchor);
            // Merging changes the foreground alone; bold, font and anchor properties of the part
            // stay.
            cursor.mergeCharFormat(format);
        }
    }
}

void applyTextColor(QTextEdit& view, const QColor& color) {
    // Must be read before setPalette: recolor compares against the old colour, and afterwards the
    // palette holds only the new one.
    const QColor previous = view.palette().color(QPalette::Text);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, systemColor(SystemColor::clear));
    palette.setColor(QPalette::Text, color);
    view.setPalette(palette);
    recolor(view, previous, color);
    // Sets the cursor's character format too, so text inserted there later takes the new colour.
    view.setTextColor(color);
}

void style(QTextEdit& view, const std::optional<config::FontItem>& fontItem,
           const std::optional<config::FontItem>& defaultStyle, const CurrentConfiguration& configuration) {
    // Done before the style is checked, so a view without a completed style also gets a
    // transparent background.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, systemColor(SystemColor::clear));
    view.setPalette(palette);
    view.viewport()->setAutoFillBackground(false);
    const auto fillers = configuration.fillers();
    const auto completed = completedStyle(fontItem, defaultStyle, fillers);
    // Without a completed style the view keeps its font and alignment, and no appearance callback
    // is registered.
    if (!completed) {
        return;
    }
    // The edits run before editLaidOutOnce returns, so capturing the locals by reference is enough
    // here.
    editLaidOutOnce(*view.document(), [&] {
        view.setFont(fontOf(*completed, fillers).value_or(systemFont()));
        if (const auto alignment = completed->textAlignment->wrappedValue(fillers)) {
            // As the view's own setAlignment, which would lay the text out at once.
            QTextBlockFormat format;
            format.setAlignment(alignmentOf(*alignment));
            QTextCursor cursor = view.textCursor();
            cursor.mergeBlockFormat(format);
            view.setTextCursor(cursor);
        }
        applyTextColor(view, textColorOf(completed, configuration));
    });
    // The colour follows the appearance; the text keeps the font and alignment it was given.
    followAppearance(view, [view = &view, completed, &configuration] {
        editLaidOutOnce(*view->document(),
                        [&] { applyTextColor(*view, textColorOf(completed, configuration)); });
    });
}

// The default style comes as a function, so that it is worked out when the queued job runs, not
// when the view is made.
QTextEdit* makeView(QWidget* parent, std::function<std::optional<config::FontItem>()> defaultStyle,
                    const std::optional<config::FontItem>& fontItem,
                    const CurrentConfiguration& configuration) {
    auto* view = new QTextEdit(parent);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    // The QPointer turns null when the view is deleted, which the job checks before touching it.
    platform::MainQueue::shared().async(view, [view = QPointer<QTextEdit>(view), fontItem,
                                               defaultStyle = std::move(defaultStyle), &configuration] {
        if (view) {
            style(*view, fontItem, defaultStyle(), configuration);
        }
    });
    return view;
}

} // namespace

void editLaidOutOnce(QTextDocument& document, const std::function<void()>& edits) {
    const QSizeF page = document.pageSize();
    // With a null page there is no layout to hold back. This also lets a nested call run its edits
    // directly and leaves the single layout to the outer call.
    if (page.isNull()) {
        edits();
        return;
    }
    // The layout does nothing while the page has no size.
    document.setPageSize(QSizeF(0, 0));
    // The destructor puts the page size back even when an edit throws. A page of 400 by 300 goes
    // to 0 by 0 for the edits and returns to 400 by 300, which lays the text out.
    struct Restore {
        QTextDocument& document;
        QSizeF page;
        ~Restore() { document.setPageSize(page); }
    } restore{document, page};
    edits();
}

QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const std::optional<config::FontItem>& defaultStyle,
                              const CurrentConfiguration& configuration, QWidget* parent) {
    return makeView(
        parent, [defaultStyle] { return defaultStyle; }, fontItem, configuration);
}

QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const CurrentConfiguration& configuration, QWidget* parent) {
    return makeView(
        parent, [&configuration] { return currentDefaultPrimaryFont(configuration); }, fontItem,
        configuration);
}

} // namespace vestril::app
