#include "Application/Window/CoveringWindow.h"

#include <QPainter>
#include <QPalette>

namespace vestril::app {

namespace {

QColor colourOf(CoveringWindow::Kind kind, const QPalette& palette) {
    switch (kind) {
    case CoveringWindow::Kind::blurred:
        return QColor(20, 20, 20, 200);
    case CoveringWindow::Kind::ultraDark:
        return QColor(8, 8, 8, 240);
    case CoveringWindow::Kind::backdrop:
        break;
    }
    return palette.color(QPalette::Window);
}

const char* nameOf(CoveringWindow::Kind kind) {
    switch (kind) {
    case CoveringWindow::Kind::blurred:
        return "blurredBackground";
    case CoveringWindow::Kind::ultraDark:
        return "ultraDarkBackground";
    case CoveringWindow::Kind::backdrop:
        break;
    }
    return "backdrop";
}

} // namespace

CoveringWindow::CoveringWindow(Kind kind, const QRect& geometry)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_kind(kind), m_colour(colourOf(kind, palette())) {
    setObjectName(QString::fromLatin1(nameOf(kind)));
    if (m_colour.alpha() < 255) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setGeometry(geometry);
}

void CoveringWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), m_colour);
}

} // namespace vestril::app
