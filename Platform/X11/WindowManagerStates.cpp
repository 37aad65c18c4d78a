/*
 * Reads and writes window-manager properties directly over xcb. Names are first turned into atoms,
 * and property values are then compared or written as lists of those atoms. The functions that
 * write flush the connection themselves, because xcb otherwise keeps requests in its buffer. A
 * null connection makes each public function do nothing or answer false.
 */
#include "Platform/X11/WindowManagerStates.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vestril::platform::x11 {

namespace {

// Replies from libxcb come from malloc and belong to the caller.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Sends all requests before reading any reply, to save round trips. The result has one atom for
// each name, in the same order, with XCB_ATOM_NONE for a failed one, so callers that pass one name
// can take front().
std::vector<xcb_atom_t> atoms(xcb_connection_t* connection, const std::vector<std::string>& names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const std::string& name : names) {
        cookies.push_back(
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
    }
    std::vector<xcb_atom_t> result;
    for (const auto cookie : cookies) {
        const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                   &std::free);
        result.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return result;
}

// Reads at most 4096 units of 32 bits, that is 4096 atoms, and leaves the property in place.
std::vector<xcb_atom_t> atomList(xcb_connection_t* connection, std::uint32_t window, xcb_atom_t property) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    // A property that is not set comes back with format 0, so it ends here as an empty list.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) {
        return {};
    }
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes for a list of four-byte atoms: 12 bytes are 3 atoms.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

bool windowManagerSupports(xcb_connection_t* connection, const std::vector<std::string>& hints) {
    if (connection == nullptr) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::vector<xcb_atom_t> wanted = atoms(connection, hints);
    const std::vector<xcb_atom_t> supported =
        atomList(connection, root, atoms(connection, {"_NET_SUPPORTED"}).front());
    // An empty list of hints gives true, as all_of does on an empty range. An atom that could not
    // be obtained counts as unsupported.
    return std::all_of(wanted.begin(), wanted.end(), [&](xcb_atom_t hint) {
        return hint != XCB_ATOM_NONE &&
               std::find(supported.begin(), supported.end(), hint) != supported.end();
    });
}

void addInitialStates(xcb_connection_t* connection, std::uint32_t window,
                      const std::vector<std::string>& states) {
    if (connection == nullptr) {
        return;
    }
    const xcb_atom_t property = atoms(connection, {"_NET_WM_STATE"}).front();
    // The property is replaced as a whole below, so the states already there are read first and
    // written back with the new ones. With A and B present, adding B and C writes A, B, C.
    std::vector<xcb_atom_t> current = atomList(connection, window, property);
    for (const xcb_atom_t state : atoms(connection, states)) {
        if (std::find(current.begin(), current.end(), state) == current.end()) {
            current.push_back(state);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(current.size()), current.data());
    xcb_flush(connection);
}

void setTransientFor(xcb_connection_t* connection, std::uint32_t window, std::uint32_t parent) {
    if (connection == nullptr) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &parent);
    xcb_flush(connection);
}

void sendBufferedRequests(xcb_connection_t* connection) {
    if (connection != nullptr) {
        xcb_flush(connection);
    }
}

} // namespace vestril::platform::x11
