#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class QWidget;

namespace vestril::platform {
class SessionEndInhibition;
}

namespace vestril::app {

class KeyboardHold;

// What the covering presentations ("BlurredBackground", "FullScreen") hold while they show: the
// covering windows full-screen and above every other window in the window manager's sense (X11),
// the main window above the covering window of its screen with the focus, the keyboard, and the
// end of the session. Each part the desktop refuses logs one line, and the windows show anyway.
// Everything is let go when this object goes (at quit).
class CoveringSession : public QObject {
public:
    explicit CoveringSession(QWidget& window);
    ~CoveringSession() override;
    CoveringSession(const CoveringSession&) = delete;
    CoveringSession& operator=(const CoveringSession&) = delete;

    // Before a covering window is shown.
    void prepare(QWidget& covering);
    // Once the covering windows show: `parent` is the one the main window stays above.
    void begin(QWidget& parent);

    const KeyboardHold* keyboard() const { return m_keyboard.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stayAboveParent();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_parent;
    // The native window last named the parent's transient.
    std::uint32_t m_namedWindow = 0;
    std::unique_ptr<KeyboardHold> m_keyboard;
    std::unique_ptr<platform::SessionEndInhibition> m_inhibition;
    bool m_coveringRefusalLogged = false;
};

} // namespace vestril::app
