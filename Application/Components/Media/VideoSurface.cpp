/*
 * Paints black and then the current picture over it, repainting whenever the picture or the aspect
 * ratio mode is replaced.
 */
#include "Application/Components/Media/VideoSurface.h"

#include <QPainter>

namespace vestril::app::ComponentViews {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background before a paint, so paintEvent must cover the whole
    // rectangle itself, even without a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VideoSurface::~VideoSurface() = default;

void VideoSurface::setPicture(std::unique_ptr<Picture> picture) {
    m_picture = std::move(picture);
    update();
}

void VideoSurface::setAspectRatioMode(Qt::AspectRatioMode mode) {
    m_aspectRatioMode = mode;
    update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_picture || m_picture->isEmpty()) {
        return;
    }
    painter.setClipRect(rect());
    m_picture->paint(painter, rect(), m_aspectRatioMode);
}

} // namespace vestril::app::ComponentViews
