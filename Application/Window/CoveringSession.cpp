#include "Application/Window/CoveringSession.h"

#include "Application/Logging/Log.h"
#include "Application/Window/KeyboardHold.h"
#include "Platform/Session/SessionEndInhibition.h"
#include "Platform/X11/WindowManagerStates.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace vestril::app {

namespace {

const std::vector<std::string> coveringStates{"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE",
                                              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

CoveringSession::CoveringSession(QWidget& window) : m_window(&window) {}

CoveringSession::~CoveringSession() = default;

void CoveringSession::stayAboveParent() {
    if (!m_window || !m_parent || m_parent->windowHandle() == nullptr ||
        m_window->windowHandle() == nullptr) {
        return;
    }
    const auto window = static_cast<std::uint32_t>(m_window->windowHandle()->winId());
    if (window == m_namedWindow) {
        return;
    }
    m_namedWindow = window;
    m_window->windowHandle()->setTransientParent(m_parent->windowHandle());
    // Qt tells the window manager only for dialogs: without it, a click on the covering window
    // raises it over the main window, which the person can then no longer reach.
    platform::x11::setTransientFor(x11Connection(), window,
                                   static_cast<std::uint32_t>(m_parent->windowHandle()->winId()));
}

bool CoveringSession::eventFilter(QObject* watched, QEvent* event) {
    if (!m_window) {
        return false;
    }
    // A click on the covering window has the window manager raise it; the dialog-like link does not
    // always bring the main window back above it (openbox, at times), so the main window is raised.
    if (watched == m_parent && event->type() == QEvent::MouseButtonPress) {
        m_window->raise();
    }
    // A native window made anew (for the GPU a web page needs) comes with a window object of its
    // own, named to the window manager anew once on screen: Qt clears the name as it shows a window
    // that is no dialog.
    if (watched == m_window && event->type() == QEvent::WinIdChange && m_window->windowHandle() != nullptr) {
        m_window->windowHandle()->installEventFilter(this);
    } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose) {
        stayAboveParent();
    }
    return QObject::eventFilter(watched, event);
}

void CoveringSession::prepare(QWidget& covering) {
    xcb_connection_t* connection = x11Connection();
    std::vector<std::string> hints = coveringStates;
    hints.emplace_back("_NET_WM_STATE");
    if (!platform::x11::windowManagerSupports(connection, hints)) {
        if (!m_coveringRefusalLogged) {
            m_coveringRefusalLogged = true;
            log().warning(
                "The window manager does not keep the covering windows full-screen above the others: "
                "other windows and panels can come in front");
        }
        return;
    }
    covering.winId();
    platform::x11::addInitialStates(connection, static_cast<std::uint32_t>(covering.windowHandle()->winId()),
                                    coveringStates);
}

void CoveringSession::begin(QWidget& parent) {
    if (!m_window) {
        return;
    }
    // Kept above the covering window by the window manager, as a dialog above its window.
    m_parent = &parent;
    parent.installEventFilter(this);
    stayAboveParent();
    m_window->installEventFilter(this);
    m_window->raise();
    m_window->activateWindow();
    if (!m_keyboard) {
        m_keyboard = std::make_unique<KeyboardHold>(*m_window);
    }
    if (!m_inhibition) {
        m_inhibition = std::make_unique<platform::SessionEndInhibition>(
            QStringLiteral("Vestril"), QStringLiteral("Setup in progress"), [] {
                log().warning("Neither the desktop portal nor logind answered: the session can end while the "
                              "setup shows");
            });
        const QString window =
            x11Connection() != nullptr
                ? QStringLiteral("x11:") + QString::number(m_window->windowHandle()->winId(), 16)
                : QString();
        m_inhibition->hold(window);
    }
}

} // namespace vestril::app
