#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vestril::app {

// The keyboard held on the X server for the main window while a covering presentation shows, so
// that the window manager's shortcuts (switching windows, closing them, the session's keys) never
// reach it; the application's own widgets and shortcuts still get every key. Taken when the window
// is on screen (again after each of the application's menus and pop-ups, which take it for
// themselves), given back when the window goes, while an alert needs it, and when this object goes.
class KeyboardHold : public QObject {
public:
    explicit KeyboardHold(QWidget& window);
    ~KeyboardHold() override;
    KeyboardHold(const KeyboardHold&) = delete;
    KeyboardHold& operator=(const KeyboardHold&) = delete;

    // Whether the server gave the keyboard at the last try.
    bool isHeld() const { return m_held; }

    // For the application's alerts: an alert that needs the keyboard to itself calls the first
    // before it shows and the second once it has gone (calls nest). Nothing when no covering
    // presentation holds the keyboard.
    static void releaseForAlert();
    static void restoreAfterAlert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take();
    void giveBack();
    bool wanted() const;

    QPointer<QWidget> m_window;
    bool m_held = false;
    int m_attempts = 0;
    bool m_refusalLogged = false;
};

} // namespace vestril::app
