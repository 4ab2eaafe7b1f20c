/*
 * Finds windows and reads their titles, pids and geometry from the X server. find_window polls
 * search, which walks down the tree from the root and tests children with is_viewable, title and
 * window_pid. The property and attribute queries each hold an errors::trap, because another client
 * may destroy a window at any moment; the error then becomes an empty title, 0, false or no
 * geometry.
 */
#include "x_client.h"
#include "x_errors.h"

#include "wait_until.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace x_support {

std::string x_client::title(Window win) {
    if (!m_display)
        return {};
    std::string result;
    errors::trap trap(m_display);
    char* name = nullptr;
    if (XFetchName(m_display, win, &name) && name) {
        result = name;
        XFree(name);
    }
    // WM_NAME wins when it is not empty, so a differing _NET_WM_NAME is then not looked at.
    if (result.empty()) {
        Atom net_wm_name = XInternAtom(m_display, "_NET_WM_NAME", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 1024 reads up to 4096 bytes.
        if (XGetWindowProperty(m_display, win, net_wm_name, 0, 1024, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            if (format == 8)
                result.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
    }
    if (trap.failed())
        return {};
    return result;
}

long x_client::window_pid(window_id win) {
    if (!m_display)
        return 0;
    errors::trap trap(m_display);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(m_display, win, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data) {
        // A missing property, or one of another type, yields no items and leaves pid at 0.
        if (format == 32 && items == 1)
            pid = *reinterpret_cast<long*>(data); // format 32 items are longs in Xlib
        XFree(data);
    }
    return trap.failed() ? 0 : pid;
}

window_id x_client::search(window_id parent, const std::string& wanted, long pid) {
    Window root_return = 0, parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // No trap here: if parent has vanished, the registered handler records the error, the zero
    // result ends this branch, and the next trap discards the record.
    if (!XQueryTree(m_display, parent, &root_return, &parent_return, &children, &count))
        return 0;
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    // Topmost first: children come in bottom-to-top stacking order.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (is_viewable(*it) && title(*it) == wanted && (pid == 0 || window_pid(*it) == pid))
            return *it;
    // Descends only after no direct child matched, so a match at this level beats one nested in a
    // sibling. The first pass skips unviewable windows, but this one still enters them.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (window_id found = search(*it, wanted, pid))
            return found;
    return 0;
}

window_id x_client::find_window(const std::string& wanted, std::chrono::milliseconds timeout,
                                long pid) {
    if (!m_display)
        return 0;
    window_id found = 0;
    polling::wait_until([&] { return (found = search(m_root, wanted, pid)) != 0; }, timeout, 50ms);
    return found;
}

bool x_client::is_viewable(Window win) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    XWindowAttributes attributes;
    Status status = XGetWindowAttributes(m_display, win, &attributes);
    return !trap.failed() && status && attributes.map_state == IsViewable;
}

bool x_client::window_exists(Window win) {
    if (!m_display)
        return false;
    errors::trap trap(m_display);
    XWindowAttributes attributes;
    Status status = XGetWindowAttributes(m_display, win, &attributes);
    return !trap.failed() && status;
}

std::optional<window_geometry> x_client::geometry(Window win) {
    if (!m_display)
        return std::nullopt;
    errors::trap trap(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, win, &attributes) || trap.failed())
        return std::nullopt;
    window_geometry g;
    Window child = 0;
    // Attributes give a position relative to the parent, so the window's origin is translated
    // instead: a borderless child at 10,20 in a borderless top-level window at 100,50 gives
    // 110,70.
    if (!XTranslateCoordinates(m_display, win, m_root, 0, 0, &g.root_x, &g.root_y, &child) ||
        trap.failed())
        return std::nullopt;
    g.width = attributes.width;
    g.height = attributes.height;
    g.depth = attributes.depth;
    return g;
}

} // namespace x_support
