#pragma once

#include <QColor>
#include <QWidget>

namespace vestril::app {

// A frameless stay-on-top window over a whole screen, painted in one colour, under the main window
// of the covering presentations. It never takes the keyboard.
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

    CoveringWindow(Kind kind, const QRect& geometry);

    Kind kind() const { return m_kind; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_colour;
};

} // namespace vestril::app
