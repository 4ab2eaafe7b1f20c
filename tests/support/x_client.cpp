#include "x_client.h"
#include "x_errors.h"

#include "wait_until.h"

#include <X11/Xlibint.h> // the display's flags, for a connection whose server has gone
#undef min               // Xlibint.h's macros, in the way of std::min and std::max
#undef max

#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <type_traits>

namespace x_support {

static_assert(std::is_same_v<window_id, Window>);

x_client::x_client(const char* display_name) {
    // An X server started without -noreset resets when its last client leaves, and refuses
    // connections while it does; that passes within moments.
    bool named = display_name || std::getenv("DISPLAY");
    polling::wait_until([&] { return (m_display = XOpenDisplay(display_name)) != nullptr; },
                        named ? 3s : 0s, 20ms);
    if (!m_display)
        return;
    errors::register_display(m_display);
    // A test may take the server down under the program; the connection then stays dead instead
    // of Xlib ending the test (see x_errors.cpp).
    XSetIOErrorExitHandler(
        m_display, [](Display*, void*) {}, nullptr);
    m_screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, m_screen);
}

x_client::~x_client() {
    if (!m_display)
        return;
    // When the server has gone, Xlib would find out while closing, and its handling of that
    // unlocks the display's lock twice. Marked as broken, the connection is closed without a
    // word to the server.
    pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
    char byte = 0;
    if (poll(&fd, 1, 0) > 0 && recv(fd.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
        m_display->flags |= XlibDisplayIOError;
    XCloseDisplay(m_display);
    errors::unregister_display(m_display);
}

void x_client::sync() {
    if (m_display)
        XSync(m_display, False);
}

} // namespace x_support
