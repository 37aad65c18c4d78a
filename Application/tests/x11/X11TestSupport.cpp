/*
 * Lets a test start a fixture process, drive the pointer and keyboard, and read the state of the X
 * server from outside the application. The queries and the input open a short-lived X connection
 * of their own for each call, so the server treats them as another client and Qt's own connection
 * is left alone. Waiting goes through the event loop, so the application under test keeps handling
 * its events meanwhile. A fixture's output is first read up to its "ready" line by the
 * constructor, and only later lines are gathered for saidWithin().
 */
#include "Application/tests/x11/X11TestSupport.h"

#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace vestril::app::test::x11 {

namespace {

using namespace std::chrono_literals;

struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

// Gives an empty list when the property is missing, has another type or is not made of 32-bit
// items. The length is the largest number of such items to read.
std::vector<unsigned long> property(Display* display, Window window, const char* name, Atom type,
                                    long length = 4096) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type,
                           &actualType, &format, &count, &remaining, &data) != Success ||
        data == nullptr) {
        return {};
    }
    // Takes ownership before the format is checked, so the early return below frees the data too.
    std::unique_ptr<unsigned char, decltype(&XFree)> owned(data, &XFree);
    if (format != 32) {
        return {};
    }
    // Xlib hands out 32-bit items as unsigned long, which takes 8 bytes on common 64-bit Unix
    // systems. Reading them as 32-bit integers would split each value in two there.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    return {values, values + count};
}

} // namespace

Fixture::Fixture(const QString& mode) {
    m_process.setProgram(QString::fromUtf8(VESTRIL_X11_FIXTURE));
    m_process.setArguments({mode});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    // Also ends the wait when the process has stopped, so a fixture that fails early does not cost
    // the full 10 seconds. The check afterwards tells that case from success.
    const bool ready = platform::test::waitUntil(
        [this, &mode] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("ready"))) {
                    // "ready 12 34" leaves "12" and "34"; a bare "ready" leaves an empty list.
                    m_ready = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
                    return true;
                }
                ADD_FAILURE() << mode.toStdString() << ": " << line.toStdString();
            }
            return m_process.state() == QProcess::NotRunning;
        },
        10s);
    EXPECT_TRUE(ready && m_process.state() == QProcess::Running) << mode.toStdString() << " is not in place";
}

Fixture::~Fixture() {
    // Fixtures serve without end, so they are killed rather than asked to stop. The wait lets the
    // process be gone before the next one starts.
    m_process.kill();
    m_process.waitForFinished(5000);
}

void Fixture::readLines() {
    while (m_process.canReadLine()) {
        m_lines.push_back(QString::fromUtf8(m_process.readLine()).trimmed().toStdString());
    }
}

bool Fixture::saidWithin(const std::string& text, std::chrono::milliseconds timeout) {
    return platform::test::waitUntil(
        [&] {
            // Lines are gathered and kept across calls. A text said before this call is found at
            // once, so a match does not show that it was said just now.
            readLines();
            for (const std::string& line : m_lines) {
                if (line.find(text) != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        timeout);
}

bool waitUntilActive(QWidget& window) {
    window.activateWindow();
    const auto exposed = [&] {
        return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
    };
    // Qt can take a window for active before the X server has moved the focus to it, so both views
    // have to agree, and the window has to be exposed.
    if (platform::test::waitUntil(
            [&] {
                return exposed() && QApplication::activeWindow() == &window &&
                       inputFocus() == windowId(window);
            },
            5s)) {
        return true;
    }
    ADD_FAILURE() << "exposed " << exposed() << ", active " << (QApplication::activeWindow() == &window)
                  << ", X focus " << inputFocus() << " on the window " << windowId(window);
    return false;
}

void settle(std::chrono::milliseconds time) {
    // The condition never holds, so the wait runs for its full time.
    platform::test::waitUntil([] { return false; }, time);
}

std::uint32_t windowId(const QWidget& window) {
    // The window's own: a widget's identifier can lag behind a window made again.
    return window.windowHandle() != nullptr ? static_cast<std::uint32_t>(window.windowHandle()->winId()) : 0;
}

std::vector<std::uint32_t> stackingOrder() {
    const Connection connection;
    std::vector<std::uint32_t> windows;
    for (unsigned long window : property(connection.display, DefaultRootWindow(connection.display),
                                         "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        windows.push_back(static_cast<std::uint32_t>(window));
    }
    return windows;
}

std::vector<std::string> windowStates(std::uint32_t window) {
    const Connection connection;
    std::vector<std::string> names;
    for (unsigned long state : property(connection.display, window, "_NET_WM_STATE", XA_ATOM)) {
        char* name = XGetAtomName(connection.display, state);
        names.emplace_back(name);
        XFree(name);
    }
    return names;
}

std::vector<std::pair<unsigned long, unsigned long>> iconSizes(std::uint32_t window) {
    const Connection connection;
    // Large enough for icons of 1024 by 1024 pixels.
    const auto values = property(connection.display, window, "_NET_WM_ICON", XA_CARDINAL, 1L << 21);
    std::vector<std::pair<unsigned long, unsigned long>> sizes;
    // Each icon is its width, its height and then its pixels. After one of 16 by 16 at 0 the next
    // starts at 258. The condition makes sure that both sizes can be read.
    for (std::size_t at = 0; at + 2 <= values.size(); at += 2 + values[at] * values[at + 1]) {
        sizes.emplace_back(values[at], values[at + 1]);
    }
    return sizes;
}

std::uint32_t activeWindow() {
    const Connection connection;
    const auto active =
        property(connection.display, DefaultRootWindow(connection.display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : static_cast<std::uint32_t>(active.front());
}

std::uint32_t inputFocus() {
    const Connection connection;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(connection.display, &focus, &revert);
    // Can also be None or PointerRoot, which are not windows, when no window has the focus.
    return static_cast<std::uint32_t>(focus);
}

bool keyboardIsFree() {
    const Connection connection;
    // A client may grab again what it holds itself, so the separate connection is what makes this
    // fail while the application has the keyboard. The synchronisation below makes sure the trial
    // grab is over before the caller goes on.
    const int status = XGrabKeyboard(connection.display, DefaultRootWindow(connection.display), False,
                                     GrabModeAsync, GrabModeAsync, CurrentTime);
    XUngrabKeyboard(connection.display, CurrentTime);
    XSync(connection.display, False);
    return status == GrabSuccess;
}

void pressTogether(const std::vector<std::string>& keys) {
    const Connection connection;
    std::vector<KeyCode> codes;
    for (const std::string& key : keys) {
        // All names are turned into key codes before the first press, so a key missing from the
        // keyboard map ends the call with no key left down.
        codes.push_back(XKeysymToKeycode(connection.display, XStringToKeysym(key.c_str())));
        ASSERT_NE(codes.back(), 0) << key;
    }
    // A person's pace: a window manager that grabs the keyboard on the first keys sees the rest.
    constexpr unsigned long pause = 50;
    for (KeyCode code : codes) {
        XTestFakeKeyEvent(connection.display, code, True, pause);
    }
    // Released in reverse order: for Alt_L and Tab, Tab goes up first and Alt_L last. With 50 ms
    // before each of the four events, that takes about 200 ms.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        XTestFakeKeyEvent(connection.display, *code, False, pause);
    }
    XSync(connection.display, False);
}

void clickAt(int x, int y) {
    const Connection connection;
    constexpr unsigned long pause = 50;
    // The -1 stands for the screen the pointer is on. The move comes first, because button events
    // happen wherever the pointer is.
    XTestFakeMotionEvent(connection.display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(connection.display, 1, True, pause);
    XTestFakeButtonEvent(connection.display, 1, False, pause);
    XSync(connection.display, False);
}

} // namespace vestril::app::test::x11
