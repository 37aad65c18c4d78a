// The other parties of the X11 tests, one a mode, each in a process of its own: the window
// manager's readiness, a desktop that exports menus, a panel and another application's window, a
// screen with a sharp pattern, the desktop portal and logind. Each says "ready" on its standard
// output once it is in place, then one line for each call it receives.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Standard output is fully buffered when it goes to a pipe. Without the flush a test would wait
// for "ready" while the line sat in this process.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Waits for the server's answer. The 0 asks for the atom to be created if no client has used the
// name yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads a property of 32-bit values, at most 4096 of them. A property that is missing or of
// another type gives an empty list, the same as one without values, so callers can poll until
// something is there.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, const char* name,
                                     xcb_atom_t type) {
    const auto cookie = xcb_get_property(connection, 0, window, atom(connection, name), type, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes: 12 bytes are 3 values. The values are copied, because the reply
    // is freed on return.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

struct Display {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;

    Display() {
        connection = xcb_connect(nullptr, nullptr);
        // xcb_connect gives a connection object even when it fails, so the error has to be asked
        // for. The line said here is not "ready", and the waiting test reports it.
        if (xcb_connection_has_error(connection)) {
            say("no X display");
            std::exit(1);
        }
        // Points into data owned by the connection and must not be used after the disconnect.
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~Display() { xcb_disconnect(connection); }
};

int waitForWindowManager() {
    const Display display;
    // Tries 200 times, 50 ms apart, so for about 10 seconds. A window manager that follows the
    // desktop conventions sets this property on the root window. Success is told by the exit
    // status 0 alone, without a "ready".
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (!cardinals(display.connection, display.screen->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW)
                 .empty()) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    say("no window manager");
    return 1;
}

// Creates a window, gives it its type and asks for it to be shown. The last requests may still be
// queued on return, so the caller flushes the connection.
xcb_window_t mappedWindow(const Display& display, std::int16_t x, std::int16_t y, std::uint16_t width,
                          std::uint16_t height, std::uint32_t colour, const char* type) {
    const xcb_window_t window = xcb_generate_id(display.connection);
    const std::uint32_t values[] = {colour};
    xcb_create_window(display.connection, XCB_COPY_FROM_PARENT, window, display.screen->root, x, y, width,
                      height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, display.screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t typeAtom = atom(display.connection, type);
    // Set before the window is mapped, because a window manager looks at the type when it takes
    // the window over.
    xcb_change_property(display.connection, XCB_PROP_MODE_REPLACE, window,
                        atom(display.connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &typeAtom);
    xcb_map_window(display.connection, window);
    return window;
}

// A dock along the top of the screen, with its strut, and a plain window of another application.
int panelAndWindow() {
    const Display display;
    const std::uint16_t width = display.screen->width_in_pixels;
    const xcb_window_t panel = mappedWindow(display, 0, 0, width, 30, 0x336699, "_NET_WM_WINDOW_TYPE_DOCK");
    // The order is left, right, top, bottom, then a start and an end for each side. The top
    // reserves 30 rows, the panel's height, from column 0 to the last: 1279 on a screen 1280 wide.
    const std::uint32_t strut[] = {0, 0, 30, 0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(width - 1), 0, 0};
    xcb_change_property(display.connection, XCB_PROP_MODE_REPLACE, panel,
                        atom(display.connection, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
    const xcb_window_t other =
        mappedWindow(display, 100, 100, 400, 300, 0x996633, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_flush(display.connection);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto managed =
            cardinals(display.connection, display.screen->root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
        // Ready only when the window manager lists both windows, so a test that starts afterwards
        // can rely on their places in the stacking.
        if (std::count(managed.begin(), managed.end(), panel) &&
            std::count(managed.begin(), managed.end(), other)) {
            // Tests read these words by position: the panel first, the other window second.
            say("ready " + std::to_string(panel) + " " + std::to_string(other));
            // The windows exist only as long as this connection, so the process stays and drops
            // its events until it is killed or the connection breaks, when the call gives null.
            while (xcb_generic_event_t* event = xcb_wait_for_event(display.connection)) {
                std::free(event);
            }
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    say("the window manager did not take the windows");
    return 1;
}

// The root window in upright black and white stripes, 160 pixels wide.
int pattern() {
    const Display display;
    const std::uint16_t width = display.screen->width_in_pixels;
    const std::uint16_t height = display.screen->height_in_pixels;
    const xcb_pixmap_t pixmap = xcb_generate_id(display.connection);
    // A background pixmap must have the depth of its window, here the root's.
    xcb_create_pixmap(display.connection, display.screen->root_depth, pixmap, display.screen->root, width,
                      height);
    const xcb_gcontext_t context = xcb_generate_id(display.connection);
    xcb_create_gc(display.connection, context, pixmap, 0, nullptr);
    // Columns 0 to 159 are black, 160 to 319 white, 320 to 479 black again. A last stripe that
    // runs past the edge is cut off by the server.
    for (int x = 0; x < width; x += 160) {
        const std::uint32_t colour[] = {(x / 160) % 2 ? display.screen->white_pixel
                                                      : display.screen->black_pixel};
        xcb_change_gc(display.connection, context, XCB_GC_FOREGROUND, colour);
        const xcb_rectangle_t stripe{static_cast<std::int16_t>(x), 0, 160, height};
        xcb_poly_fill_rectangle(display.connection, pixmap, context, 1, &stripe);
    }
    const std::uint32_t background[] = {pixmap};
    xcb_change_window_attributes(display.connection, display.screen->root, XCB_CW_BACK_PIXMAP, background);
    // A new background is not painted by itself. Clearing paints it, and a width and height of 0
    // reach to the edges of the window.
    xcb_clear_area(display.connection, 0, display.screen->root, 0, 0, 0, 0);
    // A reply comes once the server has drawn the stripes: a test's picture of the screen after
    // "ready" has them.
    std::free(
        xcb_get_input_focus_reply(display.connection, xcb_get_input_focus(display.connection), nullptr));
    say("ready");
    // Keeps the process running, as the starting side expects of a fixture that is in place.
    while (xcb_generic_event_t* event = xcb_wait_for_event(display.connection)) {
        std::free(event);
    }
    return 0;
}

// A desktop that shows the applications' menus itself.
class Registrar : public QDBusVirtualObject {
public:
    // Answers each message with an empty reply, whatever its member, so a caller is never left
    // waiting. Only window registrations are reported; a missing argument would read as 0.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QStringLiteral("RegisterWindow")) {
            say("register " + std::to_string(message.arguments().value(0).toUInt()));
        }
        return connection.send(message.createReply());
    }
    QString introspect(const QString&) const override { return {}; }
};

// The desktop portal's inhibitor: each request gets a handle, closed through its own object.
class Portal : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QStringLiteral("Inhibit")) {
            const QVariantList arguments = message.arguments();
            // The options travel as a packed D-Bus argument and have to be unpacked into a map
            // before the reason can be looked up.
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(2));
            // Counts up from 1, so that each hold has a path of its own and a later "Close" tells
            // which one it ends.
            const QString handle =
                QStringLiteral("/org/freedesktop/portal/desktop/request/fixture/%1").arg(++m_count);
            // Only the first four characters of the window are said, enough to show its kind
            // ("x11:") without an identifier that changes from run to run.
            say("inhibit window=" + arguments.value(0).toString().left(4).toStdString() +
                " flags=" + std::to_string(arguments.value(1).toUInt()) +
                " reason=" + options.value(QStringLiteral("reason")).toString().toStdString());
            return connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        }
        if (message.member() == QStringLiteral("Close")) {
            // The call is addressed to the handle's own path. It arrives here because the object
            // is registered for all paths below its own.
            say("close " + message.path().toStdString());
            return connection.send(message.createReply());
        }
        // False marks the message as not handled, and Qt D-Bus answers the caller with an error.
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    int m_count = 0;
};

// logind's inhibitor: a pipe whose write end the caller keeps; its closing ends the hold.
class Logind : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Inhibit")) {
            return false;
        }
        QStringList words;
        // Joined in the order received, so a test can compare all the arguments as one line.
        for (const QVariant& argument : message.arguments()) {
            words << argument.toString();
        }
        say("inhibit " + words.join(QLatin1Char('|')).toStdString());
        int ends[2];
        if (::pipe(ends) != 0) {
            return false;
        }
        // The read end turns readable when the last write end is closed. Each call has its own
        // pipe and notifier, so several holds are told apart.
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, end = ends[0]] {
            char byte;
            // A read of 0 bytes is the end of the pipe, meaning the caller let go or died. A byte
            // actually written is read away and the hold goes on.
            if (::read(end, &byte, 1) <= 0) {
                say("released");
                // Switched off before the descriptor is closed, since a notifier must not watch a
                // closed one.
                notifier->setEnabled(false);
                ::close(end);
            }
        });
        // Takes a duplicate of the write end. This process then closes its own, or the pipe would
        // never reach its end and no release would be seen.
        const QDBusUnixFileDescriptor descriptor(ends[1]);
        ::close(ends[1]);
        return connection.send(message.createReply(QVariant::fromValue(descriptor)));
    }
    QString introspect(const QString&) const override { return {}; }
};

int serve(QDBusConnection connection, const QString& service, const QString& path,
          QDBusVirtualObject& object) {
    // The object is in place before the name is taken, so a client that sees the name can already
    // call it. Failing to get the name, for instance because another process owns it, ends the
    // program with 1 and no "ready".
    if (!connection.registerVirtualObject(path, &object, QDBusConnection::SubPath) ||
        !connection.registerService(service)) {
        say("cannot own " + service.toStdString());
        return 1;
    }
    say("ready");
    // Calls are delivered only while the event loop runs. The object belongs to the caller, whose
    // scope lasts until this returns.
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // Without an argument the mode is empty, matches none of those below and ends in the error at
    // the bottom.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "wait-for-window-manager") {
        return waitForWindowManager();
    }
    if (mode == "panel") {
        return panelAndWindow();
    }
    if (mode == "pattern") {
        return pattern();
    }
    // Needed by the D-Bus modes alone; the X modes above wait in loops of their own and have
    // returned by now.
    QCoreApplication application(argc, argv);
    if (mode == "registrar") {
        Registrar registrar;
        return serve(QDBusConnection::sessionBus(), QStringLiteral("com.canonical.AppMenu.Registrar"),
                     QStringLiteral("/com/canonical/AppMenu/Registrar"), registrar);
    }
    if (mode == "portal") {
        Portal portal;
        return serve(QDBusConnection::sessionBus(), QStringLiteral("org.freedesktop.portal.Desktop"),
                     QStringLiteral("/org/freedesktop/portal"), portal);
    }
    if (mode == "logind") {
        Logind logind;
        // This one sits on the system bus, the two others on the session bus, so a test run needs
        // both.
        return serve(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"),
                     QStringLiteral("/org/freedesktop/login1"), logind);
    }
    say("unknown mode '" + mode + "'");
    // Differs from the 1 of a party that could not get in place.
    return 64;
}
