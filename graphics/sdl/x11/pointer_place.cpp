// The pointer's place on X11: a button event carries its own place in the window, and
// XQueryPointer answers from the server at the moment it is asked.
#include "pointer_place.h"

#include <SDL_syswm.h> // with Xlib's headers

namespace pointer_place {

bool of_message(const SDL_SysWMmsg* msg, int& x, int& y) {
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& e = msg->msg.x11.event;
    if (e.type != ButtonPress && e.type != ButtonRelease)
        return false;
    x = e.xbutton.x;
    y = e.xbutton.y;
    return true;
}

bool now(SDL_Window* w, int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0;
    unsigned mask = 0;
    return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x,
                         &root_y, &x, &y, &mask) == True;
}

} // namespace pointer_place
