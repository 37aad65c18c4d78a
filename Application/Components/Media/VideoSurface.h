#pragma once

#include <QWidget>

#include <memory>

namespace vestril::app::ComponentViews {

// Shows a player's pictures as an ordinary view: it is clipped by what holds it (a carousel's
// rounded page), lies under the views placed above it (the video's controls) and moves with its
// slide. A native video window does none of these. Black until the player gives it a picture.
class VideoSurface : public QWidget {
public:
    // The player's current picture, drawn into a rectangle as the aspect ratio mode asks.
    class Picture {
    public:
        virtual ~Picture() = default;
        virtual bool isEmpty() const = 0;
        virtual void paint(QPainter& painter, const QRect& target, Qt::AspectRatioMode mode) = 0;
    };

    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    // Given by the player when it is made.
    void setPicture(std::unique_ptr<Picture> picture);

    Qt::AspectRatioMode aspectRatioMode() const { return m_aspectRatioMode; }
    void setAspectRatioMode(Qt::AspectRatioMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Picture> m_picture;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::KeepAspectRatio;
};

} // namespace vestril::app::ComponentViews
