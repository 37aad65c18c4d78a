#include "Application/UI/ModeAdaptiveView.h"

#include "Application/UI/SystemColors.h"

#include <QPainter>

namespace vestril::app {

ModeAdaptiveView::ModeAdaptiveView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ModeAdaptiveView::paintEvent(QPaintEvent*) {
    // The colour is resolved at every paint, so a change of appearance shows at the next one.
    QPainter painter(this);
    painter.fillRect(rect(), systemColor(SystemColor::windowBackground));
}

NonVibrantScrollView::NonVibrantScrollView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

} // namespace vestril::app
