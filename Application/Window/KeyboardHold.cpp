#include "Application/Window/KeyboardHold.h"

#include "Application/Logging/Log.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/X11/WindowManagerStates.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vestril::app {

namespace {

// The hold of the process (one main window), and how many alerts want the keyboard now.
KeyboardHold* currentHold = nullptr;
int alertsWanting = 0;

// The window manager may hold the keyboard for a moment (while it switches or moves a window):
// tried again this often before the hold is given up.
constexpr int attempts = 20;
constexpr int retryMilliseconds = 100;

} // namespace

KeyboardHold::KeyboardHold(QWidget& window) : m_window(&window) {
    currentHold = this;
    window.installEventFilter(this);
    // The application's menus and pop-ups take the keyboard while they show, and let go of it
    // when they close.
    qApp->installEventFilter(this);
    take();
}

KeyboardHold::~KeyboardHold() {
    if (currentHold == this) {
        currentHold = nullptr;
    }
    giveBack();
}

void KeyboardHold::releaseForAlert() {
    ++alertsWanting;
    if (currentHold != nullptr) {
        currentHold->giveBack();
    }
}

void KeyboardHold::restoreAfterAlert() {
    alertsWanting = std::max(0, alertsWanting - 1);
    if (currentHold != nullptr) {
        currentHold->m_attempts = 0;
        currentHold->take();
    }
}

bool KeyboardHold::wanted() const {
    return m_window && m_window->isVisible() && alertsWanting == 0;
}

void KeyboardHold::take() {
    if (!wanted() || m_held) {
        return;
    }
    QWindow* window = m_window->windowHandle();
    m_held = window != nullptr && window->isExposed() && window->setKeyboardGrabEnabled(true);
    if (m_held) {
        m_attempts = 0;
        return;
    }
    // Only an X server gives the keyboard to a window.
    const bool onX11 = qApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
    if (onX11 && ++m_attempts < attempts) {
        QTimer::singleShot(retryMilliseconds, this, [this] { take(); });
    } else if (!m_refusalLogged) {
        m_refusalLogged = true;
        log().warning("The keyboard could not be held for the window: the desktop's shortcuts (switching and "
                      "closing windows, ending the session) stay active");
    }
}

void KeyboardHold::giveBack() {
    if (!m_held) {
        return;
    }
    m_held = false;
    if (m_window && m_window->windowHandle() != nullptr) {
        m_window->windowHandle()->setKeyboardGrabEnabled(false);
        if (const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            platform::x11::sendBufferedRequests(x11->connection());
        }
    }
}

bool KeyboardHold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            giveBack();
        } else if (event->type() == QEvent::WinIdChange) {
            // A native window made anew (for the GPU a web page needs) has no hold of its own.
            m_held = false;
            m_attempts = 0;
            platform::MainQueue::shared().async(this, [this] { take(); });
        } else if (event->type() == QEvent::Expose || event->type() == QEvent::Show ||
                   event->type() == QEvent::WindowActivate) {
            m_attempts = 0;
            platform::MainQueue::shared().async(this, [this] { take(); });
        }
    } else if (event->type() == QEvent::Hide && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->windowType() == Qt::Popup) {
        // Qt let the keyboard go with the pop-up.
        m_held = false;
        m_attempts = 0;
        platform::MainQueue::shared().async(this, [this] { take(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vestril::app
