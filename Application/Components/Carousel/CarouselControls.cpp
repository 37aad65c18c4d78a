/*
 * Paints the widgets laid around a carousel's pages and turns their clicks into callbacks. The
 * navigation buttons and the indicator row read a selection they hold by reference, so it must
 * outlive them, and they never change it themselves. A click works out a page index and passes it
 * with an animation to the select callback, which has to make the change. Neither widget watches
 * the selection, so a repaint must be requested after it changes. The playback target knows no
 * selection and just calls its toggle.
 */
#include "Application/Components/Carousel/CarouselControls.h"

#include "Application/Extensions/ImageExtensions.h"
#include "Application/Extensions/Symbols.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vestril::app {

namespace {

constexpr int symbolHeight = 40;
constexpr int horizontalInset = 8;
constexpr double cornerRadius = 7.0;

} // namespace

CarouselNavigationButton::CarouselNavigationButton(CarouselNavigationButtonDirection direction,
                                                   const CarouselSelection& selection, CarouselSelect select,
                                                   QWidget* parent)
    : QWidget(parent), m_direction(direction), m_selection(selection), m_select(std::move(select)) {
    setObjectName(direction == CarouselNavigationButtonDirection::backward ? QStringLiteral("backward")
                                                                           : QStringLiteral("forward"));
    setFixedSize(buttonWidth, buttonHeight);
    setAttribute(Qt::WA_TranslucentBackground);
}

double CarouselNavigationButton::symbolOpacity() const {
    // Before a page is selected neither direction is at its edge, so both chevrons get 0.5. With a
    // single page selected, both directions are at their edge and get 0.
    return m_selection.isAtEdge(m_direction) ? 0.0 : 0.5;
}

void CarouselNavigationButton::paintEvent(QPaintEvent*) {
    if (m_selection.isAtEdge(m_direction)) {
        return; // a transparent symbol without background
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The regular material: the window's background, translucent.
    auto material = systemColor(SystemColor::windowBackground);
    material.setAlphaF(0.8f);
    painter.fillPath(background, material);
    // 32 wide less 8 on each side leaves 16 for the chevron.
    const int symbolWidth = width() - 2 * horizontalInset;
    // The size passed is 80, twice symbolHeight; the scaling below fits the image into the 40 high
    // box. Without a symbol or a tinted copy, only the background is drawn.
    const auto symbol = symbolImage(rawValue(m_direction), symbolHeight * 2);
    const auto colored = symbol ? tinted(*symbol, systemColor(SystemColor::label)) : std::nullopt;
    if (!colored) {
        return;
    }
    // Set after the background is filled, so that it dims the chevron alone.
    painter.setOpacity(symbolOpacity());
    const QRect target(horizontalInset, (height() - symbolHeight) / 2, symbolWidth, symbolHeight);
    // Keeping the proportions can leave the image smaller than the 16 by 40 box, as when 40 by 80
    // becomes 16 by 32, so it is then centred in the box.
    const auto scaled = colored->scaled(target.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
}

void CarouselNavigationButton::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even if the pointer has since left it,
    // so letting go outside cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    // The step is tried on a copy, leaving the shared selection for the callback to change. From
    // index 2 of 5 pages, forward calls it with 3; at an edge or without a selection, step fails
    // and nothing is called.
    CarouselSelection next = m_selection;
    if (next.step(m_direction) && m_select) {
        m_select(*next.selectedItem(), CarouselAnimation::spring);
    }
}

CarouselPageIndicators::CarouselPageIndicators(const CarouselSelection& selection, CarouselSelect select,
                                               QWidget* parent)
    : QWidget(parent), m_selection(selection), m_select(std::move(select)) {
    setObjectName(QStringLiteral("indicators"));
    setFixedHeight(indicatorHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    for (std::size_t index = 0; index < m_selection.count(); ++index) {
        // Plain views, so that each indicator can be found by name; the row draws the bars.
        auto* indicator = new QWidget(this);
        indicator->setObjectName(QStringLiteral("indicator-%1").arg(index));
        // Lets clicks through to the row, whose release handler finds the bar by position.
        indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeIndicators();
}

// Only the painting depends on this flag, so a change needs a repaint and no new layout.
void CarouselPageIndicators::setShown(bool shown) {
    if (shown != m_shown) {
        m_shown = shown;
        update();
    }
}

QRect CarouselPageIndicators::indicatorRect(std::size_t index) const {
    const int count = static_cast<int>(m_selection.count());
    // Three bars take 3 * 30 + 2 * 10 = 110; in a row 300 wide they start at 95, 135 and 175. The
    // max keeps a row without pages from getting a negative gap.
    const int rowWidth = count * indicatorWidth + std::max(0, count - 1) * spacing;
    const int left = (width() - rowWidth) / 2;
    return {left + static_cast<int>(index) * (indicatorWidth + spacing), 0, indicatorWidth, indicatorHeight};
}

double CarouselPageIndicators::indicatorOpacity(std::size_t index) const {
    // An empty selection equals no index, so every bar is then faint.
    return m_selection.selectedItem() == index ? 1.0 : 0.2;
}

QColor CarouselPageIndicators::barColor() {
    return Appearance::desktop().isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

void CarouselPageIndicators::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bars are centred, so each new width moves them all.
    placeIndicators();
}

void CarouselPageIndicators::placeIndicators() {
    for (std::size_t index = 0; index < m_selection.count(); ++index) {
        if (auto* indicator = findChild<QWidget*>(QStringLiteral("indicator-%1").arg(index))) {
            indicator->setGeometry(indicatorRect(index));
        }
    }
}

void CarouselPageIndicators::paintEvent(QPaintEvent*) {
    if (!m_shown) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto color = barColor();
    for (std::size_t index = 0; index < m_selection.count(); ++index) {
        const auto slot = indicatorRect(index);
        // The bar is 8 high in a slot of 40, so it starts 16 down; clicks are tested against the
        // whole slot.
        const QRectF bar(slot.x(), slot.y() + (indicatorHeight - barHeight) / 2.0, indicatorWidth, barHeight);
        QPainterPath path;
        path.addRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
        painter.setOpacity(indicatorOpacity(index));
        painter.fillPath(path, color);
    }
}

void CarouselPageIndicators::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const auto point = event->position().toPoint();
    for (std::size_t index = 0; index < m_selection.count(); ++index) {
        // Slots lie 10 apart, so a click in a gap selects nothing.
        if (indicatorRect(index).contains(point) && m_select) {
            m_select(index, CarouselAnimation::standard);
            return;
        }
    }
}

CarouselPlaybackTarget::CarouselPlaybackTarget(std::function<void()> toggle, QWidget* parent)
    : QWidget(parent), m_toggle(std::move(toggle)) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CarouselPlaybackTarget::mousePressEvent(QMouseEvent* event) {
    // QWidget ignores a press by default and Qt would then offer it to the parent; accepting it
    // keeps the press here.
    event->accept();
}

void CarouselPlaybackTarget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_toggle) {
        m_toggle();
    }
}

} // namespace vestril::app
