/*
 * Covers a screen with one tint, chosen from the kind at construction along with the object name.
 * Until a picture is set, painting lays down the tint alone; afterwards the picture is stretched
 * over the window and the tint blended on top. A null picture brings the plain tint back.
 */
#include "Application/Window/CoveringWindow.h"

#include <QPainter>
#include <QPalette>

#include <utility>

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

CoveringWindow::CoveringWindow(Kind kind, const QRect& geometry, std::size_t screen)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_kind(kind), m_colour(colourOf(kind, palette())), m_screen(screen) {
    setObjectName(QString::fromLatin1(nameOf(kind)));
    // Tints of alpha 200 and 240 need a window with an alpha channel; an opaque palette colour
    // does not.
    if (m_colour.alpha() < 255) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setGeometry(geometry);
}

void CoveringWindow::setPicture(QImage picture) {
    m_picture = std::move(picture);
    update();
}

void CoveringWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_picture.isNull()) {
        // Replaces the pixels instead of blending, so the window gets exactly the tint's alpha.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), m_colour);
        return;
    }
    // The picture is of the screen; the window reaches past it by a few points on every side.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
    // Blended over the picture: at alpha 200, 55/255 or about 22% of it shows through.
    painter.fillRect(rect(), m_colour);
}

} // namespace vestril::app
