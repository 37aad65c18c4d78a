#include "Application/UI/StyledTextView.h"

#include "Application/UI/Color.h"
#include "Application/UI/Fonts.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QPointer>
#include <QTimer>

#include <functional>

namespace vestril::app {

namespace {

void style(QTextEdit& view, const std::optional<config::FontItem>& fontItem,
           const std::optional<config::FontItem>& defaultStyle) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, systemColor(SystemColor::clear));
    view.setPalette(palette);
    view.viewport()->setAutoFillBackground(false);
    const auto fillers = CurrentConfiguration::shared().fillers();
    const auto completed = completedStyle(fontItem, defaultStyle, fillers);
    if (!completed) {
        return;
    }
    view.setFont(fontOf(*completed, fillers).value_or(systemFont()));
    if (const auto alignment = completed->textAlignment->wrappedValue(fillers)) {
        view.setAlignment(alignmentOf(*alignment));
    }
    std::optional<QColor> color;
    if (const auto colorItem = completed->color->wrappedValue(fillers)) {
        color = Color(*colorItem, fillers).forCurrentAppearance();
    }
    palette.setColor(QPalette::Text, color.value_or(systemColor(SystemColor::label)));
    view.setPalette(palette);
    view.setTextColor(palette.color(QPalette::Text));
}

QTextEdit* makeView(QWidget* parent, std::function<std::optional<config::FontItem>()> defaultStyle,
                    const std::optional<config::FontItem>& fontItem) {
    auto* view = new QTextEdit(parent);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    QTimer::singleShot(0, view,
                       [view = QPointer<QTextEdit>(view), fontItem, defaultStyle = std::move(defaultStyle)] {
                           if (view) {
                               style(*view, fontItem, defaultStyle());
                           }
                       });
    return view;
}

} // namespace

QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const std::optional<config::FontItem>& defaultStyle, QWidget* parent) {
    return makeView(
        parent, [defaultStyle] { return defaultStyle; }, fontItem);
}

QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem, QWidget* parent) {
    return makeView(parent, currentDefaultPrimaryFont, fontItem);
}

} // namespace vestril::app
