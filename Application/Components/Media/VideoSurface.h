#pragma once

#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

namespace vestril::app::ComponentViews {

// Shows a player's frames as an ordinary view: it is clipped by what holds it (a carousel's
// rounded page), lies under the views placed above it (the video's controls) and moves with its
// slide. A native video window does none of these.
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget* parent = nullptr);

    // Where the player sends its frames; made on first use, as it starts the media back end.
    QVideoSink* videoSink();

    Qt::AspectRatioMode aspectRatioMode() const { return m_aspectRatioMode; }
    void setAspectRatioMode(Qt::AspectRatioMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoSink* m_sink = nullptr;
    QVideoFrame m_frame;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::KeepAspectRatio;
};

} // namespace vestril::app::ComponentViews
