#include "Application/Components/Media/VideoSurface.h"

#include <QPainter>
#include <QVideoSink>

namespace vestril::app::ComponentViews {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QVideoSink* VideoSurface::videoSink() {
    if (!m_sink) {
        m_sink = new QVideoSink(this);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_frame = frame;
            update();
        });
    }
    return m_sink;
}

void VideoSurface::setAspectRatioMode(Qt::AspectRatioMode mode) {
    m_aspectRatioMode = mode;
    update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isValid()) {
        return;
    }
    painter.setClipRect(rect());
    QVideoFrame::PaintOptions options;
    options.backgroundColor = Qt::black;
    options.aspectRatioMode = m_aspectRatioMode;
    m_frame.paint(&painter, rect(), options);
}

} // namespace vestril::app::ComponentViews
