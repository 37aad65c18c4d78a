#pragma once

// What the application asks of an X11 window manager through the extended window-manager hints,
// on the connection of the windows' own client (Qt's).

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace vestril::platform::x11 {

// Whether the window manager of the connection's first screen says it supports every one of the
// named hints (such as "_NET_WM_STATE_FULLSCREEN"): false without a window manager that says
// anything, or without a connection.
bool windowManagerSupports(xcb_connection_t* connection, const std::vector<std::string>& hints);

// Adds the named states (such as "_NET_WM_STATE_ABOVE") to a window that is not mapped yet,
// keeping those it has: the window manager reads them when the window is mapped.
void addInitialStates(xcb_connection_t* connection, std::uint32_t window,
                      const std::vector<std::string>& states);

// Names the window's parent to the window manager (WM_TRANSIENT_FOR), which then keeps the window
// above it, also when the parent is clicked. Qt names it only for dialogs.
void setTransientFor(xcb_connection_t* connection, std::uint32_t window, std::uint32_t parent);

// Sends what the connection has buffered now, so that the server acts on it before the client's
// event loop turns again (a keyboard given back before another client asks for it).
void sendBufferedRequests(xcb_connection_t* connection);

} // namespace vestril::platform::x11
