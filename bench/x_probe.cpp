// The floor of the click measurement: a bare Xlib window whose only thread blocks on the X
// connection, so a click reaches it in one hop. It prints "open 0" once mapped, then
// "click <CLOCK_MONOTONIC ns> <x> <y>" for each button press, until it is killed.
#include "clock.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::printf("open -1\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 200, 200, 0,
                            BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "koch bench probe");
    long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    XSelectInput(display, window, StructureNotifyMask | ButtonPressMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::printf("open 0\n");
            std::fflush(stdout);
        } else if (event.type == ButtonPress && event.xbutton.button == Button1) {
            std::printf("click %lld %d %d\n", bench_clock::monotonic_ns(), event.xbutton.x,
                        event.xbutton.y);
            std::fflush(stdout);
        }
    }
}
