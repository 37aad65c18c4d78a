/*
 * Places a label and a row of controls by hand, without a Qt layout. widthsFor turns a line width
 * into item widths and heightFor turns those into a height. Both heightForWidth, which the parent
 * layout asks, and relayout, which sets the geometries, use this pair, so the announced height and
 * the placement follow the same rules. Setting the label, adding a control, changing the height
 * and resizing all end in relayout. The children are held by QPointer, so a destroyed one reads as
 * null and is passed over.
 */
#include "Application/Components/Inputs/InputLine.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vestril::app::ComponentViews::Input {

namespace {

// The room a line edit keeps around its text: its frame and its text margins.
constexpr int fieldTextPadding = 16;

// Rounds to the nearest whole width: a share of 0.25 of 630 is 157.5 and gives 158.
int shareOf(double share, int width) {
    return static_cast<int>(std::lround(share * width));
}

} // namespace

InputLine::InputLine(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void InputLine::setLabel(QLabel* label, std::optional<double> share) {
    m_label = label;
    m_labelShare = share;
    label->setWordWrap(true);
    relayout();
}

void InputLine::addControl(QWidget* control, std::optional<double> share) {
    m_controls.push_back({control, share});
    relayout();
}

void InputLine::setLineHeight(std::optional<int> height) {
    m_lineHeight = height;
    // Without a height the minimum goes back to 0, so an earlier fixed height does not linger.
    setMinimumHeight(height.value_or(0));
    relayout();
}

int InputLine::naturalLabelWidth() const {
    if (!m_label) {
        return 0;
    }
    const QMargins margins = m_label->contentsMargins();
    return m_label->fontMetrics().horizontalAdvance(m_label->text()) + margins.left() + margins.right() +
           2 * m_label->margin() + 1;
}

// Needs a label; widthsFor calls it only after checking for one. Words are split at plain spaces
// only.
int InputLine::longestWordWidth() const {
    int longest = 0;
    for (const QString& word : m_label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        longest = std::max(longest, m_label->fontMetrics().horizontalAdvance(word));
    }
    const QMargins margins = m_label->contentsMargins();
    return longest + margins.left() + margins.right() + 2 * m_label->margin() + 1;
}

int InputLine::leastWidthOf(const QWidget& control) {
    if (const auto* field = qobject_cast<const QLineEdit*>(&control)) {
        const int placeholder =
            field->placeholderText().isEmpty()
                ? 0
                : field->fontMetrics().horizontalAdvance(field->placeholderText()) + fieldTextPadding;
        // A placeholder 150 wide needs 166 with its padding and so widens the field beyond 160;
        // one 100 wide leaves it at 160.
        return std::max(minimumFieldWidth, placeholder);
    }
    if (const auto* popup = qobject_cast<const QComboBox*>(&control)) {
        // Wide enough for its entries.
        return popup->sizeHint().width();
    }
    return 0;
}

InputLine::Widths InputLine::widthsFor(int width) const {
    Widths widths;
    int items = m_label ? 1 : 0;
    for (const auto& control : m_controls) {
        if (!control.widget) {
            // A destroyed control keeps a zero entry, so that the widths stay aligned by index
            // with m_controls, as relayout expects.
            widths.controls.push_back(0);
            continue;
        }
        ++items;
        const int wanted =
            control.share ? shareOf(*control.share, width) : control.widget->sizeHint().width();
        widths.controls.push_back(std::max(wanted, leastWidthOf(*control.widget)));
    }
    const int room = std::max(0, width - spacing * std::max(0, items - 1));
    const int controls = std::accumulate(widths.controls.begin(), widths.controls.end(), 0);
    if (m_label) {
        const int wanted = m_labelShare ? shareOf(*m_labelShare, width) : naturalLabelWidth();
        // A label keeps room for its longest word, which cannot wrap; the controls give way to it.
        const int least = std::min(wanted, longestWordWidth());
        // Example on that line of 400: two fields of 160 leave 64, but a longest word of 124 holds
        // the label at 124, provided its wanted width is no smaller.
        widths.label = std::clamp(room - controls, least, std::max(least, wanted));
    }
    const int left = room - widths.label;
    // The controls then share what is left in proportion. In the example 260 remain for 320, a
    // scale of 0.8125, so each field gets 130. Rounding down keeps their sum within the room.
    if (controls > left && controls > 0) {
        const double scale = static_cast<double>(std::max(0, left)) / controls;
        for (int& control : widths.controls) {
            control = static_cast<int>(std::floor(control * scale));
        }
    }
    return widths;
}

int InputLine::heightFor(const Widths& widths) const {
    int height = 0;
    if (m_label) {
        height = m_label->heightForWidth(std::max(1, widths.label));
    }
    // A set height is a minimum: a label that wraps to 48 raises a line of 30 to 48. The controls'
    // own heights no longer count, and relayout cuts taller ones down to the line.
    if (m_lineHeight) {
        return std::max(*m_lineHeight, height);
    }
    for (const auto& control : m_controls) {
        if (control.widget) {
            height = std::max(height, control.widget->sizeHint().height());
        }
    }
    return height;
}

QSize InputLine::sizeHint() const {
    int width = naturalLabelWidth();
    for (const auto& control : m_controls) {
        if (control.widget) {
            width += std::max(control.widget->sizeHint().width(), leastWidthOf(*control.widget)) + spacing;
        }
    }
    return {width, heightForWidth(width)};
}

QSize InputLine::minimumSizeHint() const {
    // Any width will do: the label wraps and the controls shrink.
    return {0, m_lineHeight.value_or(0)};
}

int InputLine::heightForWidth(int width) const {
    return heightFor(widthsFor(width));
}

void InputLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void InputLine::relayout() {
    const int width = this->width();
    const Widths widths = widthsFor(width);
    // The children are still placed in the present height below. When the container grants the new
    // one, resizeEvent runs this again, and equal heights ask for nothing more.
    if (heightFor(widths) != this->height()) {
        // A label that wraps anew changes the line's height: the container gives it at its next pass.
        updateGeometry();
    }
    const auto place = [this](QWidget& widget, int x, int itemWidth, int itemHeight) {
        const int lineHeight = this->height();
        const int shown = std::min(itemHeight, lineHeight);
        widget.setGeometry(x, (lineHeight - shown) / 2, itemWidth, shown);
    };
    int used = widths.label > 0 ? widths.label + spacing : 0;
    for (std::size_t index = 0; index < m_controls.size(); ++index) {
        if (m_controls[index].widget) {
            used += widths.controls[index] + spacing;
        }
    }
    used = std::max(0, used - spacing);
    // Without a label the controls stand in the middle of the line.
    int x = m_label ? 0 : std::max(0, (width - used) / 2);
    if (m_label) {
        place(*m_label, x, widths.label, m_label->heightForWidth(std::max(1, widths.label)));
        x += widths.label + spacing;
    }
    for (std::size_t index = 0; index < m_controls.size(); ++index) {
        QWidget* control = m_controls[index].widget;
        if (!control) {
            continue;
        }
        const int controlHeight = control->hasHeightForWidth()
                                      ? control->heightForWidth(widths.controls[index])
                                      : control->sizeHint().height();
        place(*control, x, widths.controls[index], controlHeight);
        x += widths.controls[index] + spacing;
    }
}

} // namespace vestril::app::ComponentViews::Input
