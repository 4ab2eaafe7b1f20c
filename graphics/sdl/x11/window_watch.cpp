// The X11 side of the window: Xlib calls its error handlers on whichever thread reads the error,
// so the window's id and connection are kept where the handlers find them.
#include "window_watch.h"

#include "window_end.h"

#include <SDL_syswm.h> // with Xlib's headers

#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<Window> x_window{0};                  // the window's X id, 0 while there is none
std::atomic<Display*> x_display{nullptr};         // SDL's connection that serves the window
XErrorHandler previous_x_error_handler = nullptr; // set once, by the first window thread
XErrorHandler default_x_error_handler = nullptr;  // Xlib's own, which prints and exits

// Errors about the window itself mean that it is gone: during closegraph's teardown that is
// expected and dropped, otherwise someone else destroyed it and that counts as closing it. SDL
// also wakes its own waiting thread with a message sent to the window over a second
// connection, which the server may answer with BadWindow when the window was destroyed just
// before; that is dropped too. Any other error on the window's connection (or anywhere, when
// nobody else in the process handles errors) is reported in one line, and the window goes on.
int x_error_handler(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && error->resourceid != 0 && error->resourceid == x_window.load()) {
        window_end::window_closed();
        return 0;
    }
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    if (display != x_display.load() && previous_x_error_handler != default_x_error_handler)
        return previous_x_error_handler(display, error);
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "koch: X error %d (%s) on request %d.%d, ignored\n", error->error_code,
                 text, error->request_code, error->minor_code);
    return 0;
}

// Xlib calls this when the connection breaks and ends the process if it returns.
int x_io_error_handler(Display* display) {
    window_end::display_lost(DisplayString(display));
}

} // namespace

namespace window_watch {

void watch_errors() {
    // Before SDL_Init: SDL puts back the handler it found when it closes its connections.
    if (previous_x_error_handler == nullptr) {
        previous_x_error_handler = XSetErrorHandler(nullptr); // puts back Xlib's own
        default_x_error_handler = XSetErrorHandler(x_error_handler);
    }
    XSetIOErrorHandler(x_io_error_handler);
}

void note_window(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
        x_display = info.info.x11.display;
        x_window = info.info.x11.window;
    }
}

void forget_window() {
    x_window = 0;
    x_display = nullptr;
}

bool destroyed_by_someone_else(const SDL_SysWMmsg* msg) {
    return msg != nullptr && msg->subsystem == SDL_SYSWM_X11 &&
           msg->msg.x11.event.type == DestroyNotify &&
           msg->msg.x11.event.xdestroywindow.window == x_window.load();
}

bool resized_to(const SDL_SysWMmsg* msg, int& w, int& h) {
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& e = msg->msg.x11.event;
    if (e.type != ConfigureNotify || e.xconfigure.window != x_window.load())
        return false;
    w = e.xconfigure.width;
    h = e.xconfigure.height;
    return true;
}

std::string plain_visual(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    Display* display = info.info.x11.display;
    XVisualInfo visual;
    for (int depth : {24, 32})
        if (XMatchVisualInfo(display, DefaultScreen(display), depth, TrueColor, &visual))
            return std::to_string(visual.visualid);
    return {};
}

} // namespace window_watch
