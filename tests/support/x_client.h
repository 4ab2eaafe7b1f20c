// Xlib + XTest client for driving a real window the way a person would: pointer and keys go
// through the X server's input path, and pixels are read back from the server.
//
// Xlib's headers are kept out of this one: their macros (None, Bool, Status...) break
// GoogleTest and other headers included after them.
//
// Every call fails the same way on a client whose connection did not open: false, 0, an empty
// title or image, no geometry; sync() does nothing. The members are defined by concern:
// x_client.cpp (the connection), window_queries.cpp, window_changes.cpp, x_input.cpp
// (synthesized pointer and keys) and image.cpp (reading pixels back).
#pragma once

#include "image.h"

#include <chrono>
#include <optional>
#include <string>

struct _XDisplay; // Xlib's Display

namespace x_support {

using namespace std::chrono_literals;

// An X window id; the same type as Xlib's Window.
using window_id = unsigned long;

// Where a window is on the root window and how big it is.
struct window_geometry {
    int root_x = 0;
    int root_y = 0;
    int width = 0;
    int height = 0;
    int depth = 0; // bits per pixel of the window's visual
};

class x_client {
public:
    // Opens `display_name`, or $DISPLAY when null, retrying for a few seconds while the server
    // refuses connections.
    // Construct it before starting the program under test: while it stays connected, such a
    // server cannot reset under that program either. When the server goes away, the client's
    // calls fail from then on; the process goes on.
    explicit x_client(const char* display_name = nullptr);
    ~x_client();
    x_client(const x_client&) = delete;
    x_client& operator=(const x_client&) = delete;

    bool ok() const { return m_display != nullptr; }
    _XDisplay* display() const { return m_display; }
    window_id root() const { return m_root; }

    // Polls until a viewable window anywhere under the root has WM_NAME or _NET_WM_NAME equal
    // to `title`, and, when `pid` is not 0, _NET_WM_PID equal to it (so that a test finds its
    // own child's window even if another program shows the same title); 0 on time-out.
    window_id find_window(const std::string& title, std::chrono::milliseconds timeout = 10s,
                          long pid = 0);
    // _NET_WM_PID, or 0 if the window does not set it.
    long window_pid(window_id win);
    // WM_NAME or, failing that, _NET_WM_NAME; empty if neither is set or the window is gone.
    std::string title(window_id win);
    std::optional<window_geometry> geometry(window_id win);

    // Pointer. Coordinates are relative to `win`; buttons 1 left, 2 middle, 3 right, 4/5 wheel.
    bool move(window_id win, int x, int y);
    bool press(unsigned button);
    bool release(unsigned button);
    bool click(window_id win, int x, int y, unsigned button = 1);

    // Gives `win` the input focus and puts the pointer over it if it is elsewhere. There is no
    // window manager under Xvfb, so nothing else would. Waits briefly for `win` to be viewable.
    bool focus(window_id win);
    // Presses and releases a key by keysym name ("Return", "F1", "a", "KP_5", "A"), with the
    // modifiers the keymap needs for it: Shift held for capitals and shifted symbols, Num Lock
    // tapped on and off again around keypad digits. False if the name is unknown or no key in
    // the keymap's first group carries it.
    bool key(const std::string& keysym_name);
    bool key(window_id win, const std::string& keysym_name);
    // Types printable ASCII, '\n' (Return) and '\t' (Tab), with Shift where the character needs
    // it. Stops and returns false at the first character no key produces.
    bool type(const std::string& text);
    bool type(window_id win, const std::string& text);

    // Reads the window's pixels (TrueColor visuals only); empty if the window is gone or not
    // viewable.
    image capture(window_id win);

    // Asks the window to close as a window manager does when the close box is clicked.
    bool close_window(window_id win);
    // Destroys the window as another client may, without asking its owner.
    bool destroy_window(window_id win);
    // Closes the connection of the client that made the window, as xkill and a window manager's
    // forced close do.
    bool kill_client(window_id win);
    // Moves the window to the top left of the screen and resizes it, as a client may without a
    // window manager to honour the window's size limits.
    bool move_resize(window_id win, int width, int height);
    bool window_exists(window_id win);
    bool is_viewable(window_id win);

    // Flushes requests and waits until the server has processed them.
    void sync();

private:
    bool send_keysym(unsigned long keysym);
    window_id search(window_id parent, const std::string& title, long pid);

    _XDisplay* m_display = nullptr;
    window_id m_root = 0;
    int m_screen = 0;
};

} // namespace x_support
