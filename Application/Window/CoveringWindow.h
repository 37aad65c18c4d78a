#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vestril::app {

// A frameless stay-on-top window over a whole screen, under the main window of the covering
// presentations, painted in its tint, over the blurred picture of its screen once there is one. It
// never takes the keyboard.
class CoveringWindow : public QWidget {
public:
    enum class Kind {
        // Dark and translucent, over every screen of "BlurredBackground".
        blurred,
        // Nearly black, over the screens "FullScreen" does not use.
        ultraDark,
        // Opaque in the window colour, under the "FullScreen" window.
        backdrop,
    };

    // `screen` is the index of the screen it covers.
    CoveringWindow(Kind kind, const QRect& geometry, std::size_t screen = 0);

    Kind kind() const { return m_kind; }
    QColor colour() const { return m_colour; }
    std::size_t screen() const { return m_screen; }
    // Whether the kind shows a picture of what it covers.
    bool showsPicture() const { return m_kind != Kind::backdrop; }

    // The blurred picture of the screen, darkened by the tint when painted.
    void setPicture(QImage picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_colour;
    std::size_t m_screen;
    QImage m_picture;
};

} // namespace vestril::app
