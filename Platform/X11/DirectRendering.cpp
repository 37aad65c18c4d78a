/*
 * Asks the X server about three extensions and answers yes as soon as one of them is present,
 * still collecting the remaining replies.
 */
#include "Platform/X11/DirectRendering.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vestril::platform::x11 {

bool serverOffersDirectRendering(xcb_connection_t* connection) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return false;
    }
    constexpr std::array names{"DRI3", "DRI2", "NV-GLX"};
    // All three queries go out before the first reply is awaited, so together they cost about one
    // round trip instead of three.
    std::array<xcb_query_extension_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] =
            xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    // Every reply is taken, so that none is left queued on the application's connection.
    bool offered = false;
    for (const auto cookie : cookies) {
        // libxcb allocates replies with malloc, hence free as the deleter.
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
        offered = offered || (reply && reply->present != 0);
    }
    return offered;
}

} // namespace vestril::platform::x11
