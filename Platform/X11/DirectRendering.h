#pragma once

// Whether an X server lets its clients draw OpenGL on a GPU, asked of its extensions without loading
// any OpenGL driver.

struct xcb_connection_t;

namespace vestril::platform::x11 {

// True when the server offers direct rendering (DRI3 or DRI2, Mesa's way to a GPU) or NVIDIA's own
// GLX. Without them (Xvfb, a remote display, a virtual machine without 3D) Mesa draws OpenGL on the
// CPU. False without a connection.
bool serverOffersDirectRendering(xcb_connection_t* connection);

} // namespace vestril::platform::x11
