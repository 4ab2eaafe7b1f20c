#include "x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlibint.h> // the display's flags, for a connection whose server has gone
#undef min               // Xlibint.h's macros, in the way of std::min and std::max
#undef max
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <type_traits>

namespace x_support {

static_assert(std::is_same_v<window_id, Window>);

namespace {

// Xlib's default error handler exits the process. Errors on our own connections (a window
// that vanished mid-search, a closed window probed by window_exists) are recorded instead;
// errors on any other connection in the process still go to the handler that was there before.
std::mutex g_error_mutex;
std::vector<std::pair<Display*, int>> g_error_codes; // last error per connection, 0 for none
XErrorHandler g_previous_handler = nullptr;
std::once_flag g_handler_once;

int record_error(Display* display, XErrorEvent* event) {
    {
        std::lock_guard<std::mutex> lock(g_error_mutex);
        for (auto& [d, code] : g_error_codes) {
            if (d == display) {
                code = event->error_code;
                return 0;
            }
        }
    }
    return g_previous_handler ? g_previous_handler(display, event) : 0;
}

// Xlib's own handler for a broken connection ends the process; this one lets the test go on.
// A program under test in the same process may set its own after it.
int quiet_io_error(Display*) {
    return 0;
}

void register_display(Display* display) {
    std::call_once(g_handler_once, [] {
        g_previous_handler = XSetErrorHandler(record_error);
        XSetIOErrorHandler(quiet_io_error);
    });
    std::lock_guard<std::mutex> lock(g_error_mutex);
    g_error_codes.emplace_back(display, 0);
}

void unregister_display(Display* display) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    g_error_codes.erase(std::remove_if(g_error_codes.begin(), g_error_codes.end(),
                                       [&](const auto& entry) { return entry.first == display; }),
                        g_error_codes.end());
}

int take_error(Display* display) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    for (auto& [d, code] : g_error_codes) {
        if (d == display) {
            int taken = code;
            code = 0;
            return taken;
        }
    }
    return 0;
}

// Brackets a group of requests: anything pending before it is flushed and forgotten, and
// failed() waits for the server to answer the group before reporting whether it raised an error.
class error_trap {
public:
    explicit error_trap(Display* display) : m_display(display) {
        XSync(m_display, False);
        take_error(m_display);
    }
    bool failed() {
        XSync(m_display, False);
        return take_error(m_display) != 0;
    }

private:
    Display* m_display;
};

// Scales a channel selected by a visual mask to 0..255.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(max == 255 ? value : (value * 255 + max / 2) / max);
}

} // namespace

std::uint32_t image::at(int x, int y) const {
    if (!contains(x, y))
        return 0;
    return rgb[static_cast<std::size_t>(y) * width + x];
}

long image::count(std::uint32_t colour, int x, int y, int w, int h) const {
    long n = 0;
    for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx)
            n += at(xx, yy) == colour;
    return n;
}

long image::count_lit(int x, int y, int w, int h) const {
    long area = static_cast<long>(std::max(0, std::min(x + w, width) - std::max(x, 0))) *
                std::max(0, std::min(y + h, height) - std::max(y, 0));
    return area - count(0, x, y, w, h);
}

x_client::x_client(const char* display_name) {
    // An X server started without -noreset resets when its last client leaves, and refuses
    // connections while it does; that passes within moments.
    bool named = display_name || std::getenv("DISPLAY");
    wait_until([&] { return (m_display = XOpenDisplay(display_name)) != nullptr; }, named ? 3s : 0s,
               20ms);
    if (!m_display)
        return;
    register_display(m_display);
    // A test may take the server down under the program; the connection then stays dead instead
    // of Xlib ending the test (see quiet_io_error).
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
    unregister_display(m_display);
}

void x_client::sync() {
    XSync(m_display, False);
}

std::string x_client::title(Window win) {
    std::string result;
    error_trap trap(m_display);
    char* name = nullptr;
    if (XFetchName(m_display, win, &name) && name) {
        result = name;
        XFree(name);
    }
    if (result.empty()) {
        Atom net_wm_name = XInternAtom(m_display, "_NET_WM_NAME", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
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
    error_trap trap(m_display);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(m_display, win, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data) {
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
    if (!XQueryTree(m_display, parent, &root_return, &parent_return, &children, &count))
        return 0;
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    // Topmost first: children come in bottom-to-top stacking order.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (is_viewable(*it) && title(*it) == wanted && (pid == 0 || window_pid(*it) == pid))
            return *it;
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
    wait_until([&] { return (found = search(m_root, wanted, pid)) != 0; }, timeout, 50ms);
    return found;
}

bool x_client::is_viewable(Window win) {
    error_trap trap(m_display);
    XWindowAttributes attributes;
    Status status = XGetWindowAttributes(m_display, win, &attributes);
    return !trap.failed() && status && attributes.map_state == IsViewable;
}

bool x_client::window_exists(Window win) {
    error_trap trap(m_display);
    XWindowAttributes attributes;
    Status status = XGetWindowAttributes(m_display, win, &attributes);
    return !trap.failed() && status;
}

std::optional<window_geometry> x_client::geometry(Window win) {
    error_trap trap(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, win, &attributes) || trap.failed())
        return std::nullopt;
    window_geometry g;
    Window child = 0;
    if (!XTranslateCoordinates(m_display, win, m_root, 0, 0, &g.root_x, &g.root_y, &child) ||
        trap.failed())
        return std::nullopt;
    g.width = attributes.width;
    g.height = attributes.height;
    g.depth = attributes.depth;
    return g;
}

bool x_client::move(Window win, int x, int y) {
    auto g = geometry(win);
    if (!g)
        return false;
    XTestFakeMotionEvent(m_display, m_screen, g->root_x + x, g->root_y + y, CurrentTime);
    sync();
    return true;
}

bool x_client::press(unsigned button) {
    error_trap trap(m_display);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    return !trap.failed();
}

bool x_client::release(unsigned button) {
    error_trap trap(m_display);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    return !trap.failed();
}

bool x_client::click(Window win, int x, int y, unsigned button) {
    return move(win, x, y) && press(button) && release(button);
}

bool x_client::focus(Window win) {
    if (!wait_until([&] { return is_viewable(win); }, 2s))
        return false;
    {
        error_trap trap(m_display);
        XSetInputFocus(m_display, win, RevertToParent, CurrentTime);
        if (trap.failed())
            return false;
    }
    auto g = geometry(win);
    if (!g)
        return false;
    Window root_return = 0, child = 0;
    int px = 0, py = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, m_root, &root_return, &child, &px, &py, &wx, &wy, &mask);
    bool inside = px >= g->root_x && py >= g->root_y && px < g->root_x + g->width &&
                  py < g->root_y + g->height;
    return inside || move(win, g->width / 2, g->height / 2);
}

namespace {

// A key that produces a keysym, and the modifiers its level needs.
struct key_choice {
    KeyCode keycode = 0;
    unsigned mods = 0;
};

// Lock modifiers (Caps Lock, Num Lock) count double so that Shift is chosen over Lock for
// capitals.
int cost(unsigned mods, unsigned lock_mods) {
    return __builtin_popcount(mods) + __builtin_popcount(mods & lock_mods);
}

// Searches the first group of the XKB keymap for `keysym`. The key type says which modifiers
// select each level: Shift for capitals and shifted symbols, but Num Lock, not Shift, for the
// keypad digits.
std::optional<key_choice> find_key(Display* display, KeySym keysym, unsigned lock_mods) {
    XkbDescPtr desc = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!desc)
        return std::nullopt;
    std::optional<key_choice> best;
    for (int keycode = desc->min_key_code; keycode <= desc->max_key_code; ++keycode) {
        if (XkbKeyNumGroups(desc, keycode) == 0)
            continue;
        for (int level = 0; level < XkbKeyGroupWidth(desc, keycode, 0); ++level) {
            if (XkbKeySymEntry(desc, keycode, level, 0) != keysym)
                continue;
            std::optional<unsigned> mods;
            if (level == 0)
                mods = 0;
            XkbKeyTypePtr type = XkbKeyKeyType(desc, keycode, 0);
            for (int i = 0; level > 0 && i < type->map_count; ++i) {
                const XkbKTMapEntryRec& entry = type->map[i];
                if (entry.active && entry.level == level &&
                    (!mods || cost(entry.mods.mask, lock_mods) < cost(*mods, lock_mods)))
                    mods = entry.mods.mask;
            }
            if (mods && (!best || cost(*mods, lock_mods) < cost(best->mods, lock_mods)))
                best = key_choice{static_cast<KeyCode>(keycode), *mods};
        }
    }
    XkbFreeKeyboard(desc, 0, True);
    return best;
}

} // namespace

bool x_client::send_keysym(unsigned long keysym) {
    if (!m_display || keysym == NoSymbol)
        return false;

    // Each modifier bit's first key, and which of those keys lock rather than being held.
    XModifierKeymap* modmap = XGetModifierMapping(m_display);
    KeyCode mod_keys[8] = {};
    unsigned lock_mods = 0;
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < modmap->max_keypermod && !mod_keys[mod]; ++i)
            mod_keys[mod] = modmap->modifiermap[mod * modmap->max_keypermod + i];
        KeySym sym = mod_keys[mod] ? XkbKeycodeToKeysym(m_display, mod_keys[mod], 0, 0) : 0;
        if (sym == XK_Caps_Lock || sym == XK_Shift_Lock || sym == XK_Num_Lock)
            lock_mods |= 1u << mod;
    }
    XFreeModifiermap(modmap);

    auto choice = find_key(m_display, keysym, lock_mods);
    if (!choice)
        return false;
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);

    // Held modifiers go down before the key and up after it; a lock that is not already on is
    // tapped on before and tapped off after, leaving the lock state as it was.
    std::vector<KeyCode> held, tapped;
    for (int mod = 0; mod < 8; ++mod) {
        unsigned bit = 1u << mod;
        if (!(choice->mods & bit))
            continue;
        if (!mod_keys[mod])
            return false;
        if (lock_mods & bit) {
            if (!(state.locked_mods & bit))
                tapped.push_back(mod_keys[mod]);
        } else {
            held.push_back(mod_keys[mod]);
        }
    }
    auto fake = [&](KeyCode keycode, bool down) {
        XTestFakeKeyEvent(m_display, keycode, down, CurrentTime);
        sync();
    };
    error_trap trap(m_display);
    for (KeyCode k : tapped) {
        fake(k, true);
        fake(k, false);
    }
    for (KeyCode k : held)
        fake(k, true);
    fake(choice->keycode, true);
    fake(choice->keycode, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fake(*it, false);
    for (KeyCode k : tapped) {
        fake(k, true);
        fake(k, false);
    }
    return !trap.failed();
}

bool x_client::key(const std::string& keysym_name) {
    return send_keysym(XStringToKeysym(keysym_name.c_str()));
}

bool x_client::key(Window win, const std::string& keysym_name) {
    return focus(win) && key(keysym_name);
}

bool x_client::type(const std::string& text) {
    for (char c : text) {
        unsigned long keysym = NoSymbol;
        if (c == '\n')
            keysym = XK_Return;
        else if (c == '\t')
            keysym = XK_Tab;
        else if (c >= 0x20 && c <= 0x7e)
            keysym = static_cast<unsigned char>(c); // Latin-1 keysyms equal their character
        if (!send_keysym(keysym))
            return false;
    }
    return true;
}

bool x_client::type(Window win, const std::string& text) {
    return focus(win) && type(text);
}

image x_client::capture(Window win) {
    image result;
    if (!m_display)
        return result;
    error_trap trap(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, win, &attributes) || trap.failed() ||
        attributes.map_state != IsViewable ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
        return result;
    XImage* ximage =
        XGetImage(m_display, win, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (trap.failed() || !ximage) {
        if (ximage)
            XDestroyImage(ximage);
        return result;
    }
    const Visual* visual = attributes.visual;
    result.width = ximage->width;
    result.height = ximage->height;
    result.rgb.resize(static_cast<std::size_t>(result.width) * result.height);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            unsigned long pixel = XGetPixel(ximage, x, y);
            result.rgb[static_cast<std::size_t>(y) * result.width + x] =
                channel(pixel, visual->red_mask) << 16 | channel(pixel, visual->green_mask) << 8 |
                channel(pixel, visual->blue_mask);
        }
    }
    XDestroyImage(ximage);
    return result;
}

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
    error_trap trap(m_display);
    Status sent = XSendEvent(m_display, win, False, NoEventMask, &event);
    return !trap.failed() && sent;
}

bool x_client::destroy_window(Window win) {
    if (!m_display)
        return false;
    error_trap trap(m_display);
    XDestroyWindow(m_display, win);
    return !trap.failed();
}

bool x_client::kill_client(Window win) {
    if (!m_display)
        return false;
    error_trap trap(m_display);
    XKillClient(m_display, win);
    return !trap.failed();
}

bool x_client::move_resize(Window win, int width, int height) {
    if (!m_display)
        return false;
    error_trap trap(m_display);
    XMoveResizeWindow(m_display, win, 0, 0, width, height);
    return !trap.failed();
}

bool wait_until(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
                std::chrono::milliseconds poll_interval) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (predicate())
            return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(poll_interval, deadline - now));
    }
}

} // namespace x_support
