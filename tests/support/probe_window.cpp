// A bare Xlib window for testing the support library without the project's graphics layer.
//
//   probe_window TITLE X Y W H [plain|net|framed]
//
// Opens a 640x480 black window titled TITLE with the rectangle X,Y,W,H filled white and a 20x10
// orange (0xff8000, to tell the colour channels apart) rectangle at 400,300, prints
// "ready" once it is drawn, then one line per ButtonPress ("button 1 at 10,20") and per
// non-modifier KeyPress ("key Return"), and exits 0 with "closing" on WM_DELETE_WINDOW.
// The window carries _NET_WM_PID. "net" sets the title only as _NET_WM_NAME; "framed" puts the
// window inside an untitled parent at (50,40), offset (20,30), the way a reparenting window manager
// would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: probe_window TITLE X Y W H [plain|net|framed]\n");
        return 2;
    }
    const char* title = argv[1];
    int rx = std::atoi(argv[2]), ry = std::atoi(argv[3]);
    unsigned rw = std::atoi(argv[4]), rh = std::atoi(argv[5]);
    const char* mode = argc > 6 ? argv[6] : "plain";

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "probe_window: cannot open display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window parent = RootWindow(display, screen);
    int x = 0, y = 0;
    if (std::strcmp(mode, "framed") == 0) {
        parent = XCreateSimpleWindow(display, parent, 50, 40, 700, 540, 0,
                                     WhitePixel(display, screen), BlackPixel(display, screen));
        XMapWindow(display, parent);
        x = 20;
        y = 30;
    }
    Window window = XCreateSimpleWindow(display, parent, x, y, 640, 480, 0,
                                        WhitePixel(display, screen), BlackPixel(display, screen));
    if (std::strcmp(mode, "net") == 0) {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title),
                        static_cast<int>(std::strlen(title)));
    } else {
        XStoreName(display, window, title);
    }
    long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    XSelectInput(display, window, ExposureMask | ButtonPressMask | KeyPressMask);
    XMapWindow(display, window);

    GC gc = XCreateGC(display, window, 0, nullptr);
    XColor orange{};
    orange.red = 0xffff;
    orange.green = 0x8080;
    orange.blue = 0;
    XAllocColor(display, DefaultColormap(display, screen), &orange);
    bool ready = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) {
                XSetForeground(display, gc, WhitePixel(display, screen));
                XFillRectangle(display, window, gc, rx, ry, rw, rh);
                XSetForeground(display, gc, orange.pixel);
                XFillRectangle(display, window, gc, 400, 300, 20, 10);
                XSync(display, False);
                if (!ready)
                    std::printf("ready\n");
                ready = true;
            }
            break;
        case ButtonPress:
            std::printf("button %u at %d,%d\n", event.xbutton.button, event.xbutton.x,
                        event.xbutton.y);
            break;
        case KeyPress: {
            KeySym keysym = NoSymbol;
            char text[8];
            XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
            if (!IsModifierKey(keysym)) {
                const char* name = XKeysymToString(keysym);
                std::printf("key %s\n", name ? name : "?");
            }
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
                std::printf("closing\n");
                std::fflush(stdout);
                XFreeGC(display, gc);
                XCloseDisplay(display);
                return 0;
            }
            break;
        }
        std::fflush(stdout);
    }
}
