/*
 * Asks the X server to close, destroy, kill or resize windows, each call returning false at once
 * without a display. X errors arrive asynchronously, so the error trap is in place before each
 * request goes out, and its verdict decides the result.
 */
#include "x_client.h"
#include "x_errors.h"

namespace x_support {

// True means the message was sent without a trapped error, not that the window has gone: the
// client decides when to act on it.
bool x_client::close_window(Window win) {
    if (!m_display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = win;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    errors::trap trap(m_display);
    Status sent = XSendEvent(m_display, win, False, NoEventMask, &event);
    return !trap.failed() && sent;
}

bool x_client::destroy_window(Window win) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    XDestroyWindow(m_display, win);
    return !trap.failed();
}

bool x_client::kill_client(Window win) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    XKillClient(m_display, win);
    return !trap.failed();
}

bool x_client::move_resize(Window win, int width, int height) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    // The position is set as well, so the window also moves to its parent's origin.
    XMoveResizeWindow(m_display, win, 0, 0, width, height);
    return !trap.failed();
}

} // namespace x_support
