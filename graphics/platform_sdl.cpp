// The window, on SDL2's software path: a thread of its own creates the window, presents the
// visual page at display rate when it changed, and turns window events into input records.
// This is the only file that knows SDL.
#include "platform.h"

#include "graphics.h"
#include "keys.h"
#include "state.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

#ifdef KOCH_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace {

constexpr Uint32 frame_ms = 16;       // about 60 presentations a second at most
constexpr Uint32 idle_frame_ms = 100; // the check for changes once the window has settled
constexpr Uint32 settle_ms = 500;     // time after a change or an input event that counts as busy
constexpr double normal_dpi = 96.0;

// The sixteen colours as red, green, blue.
constexpr std::uint8_t palette_rgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// The running window. Created once and never destroyed, like the layer's state.
struct sdl_window {
    std::thread m_thread;
    std::atomic<bool> m_stop{false}; // closegraph asks the window thread to end
    std::mutex m_lifecycle;          // orders a close from the window against closegraph
    bool m_closing = false;          // closegraph is tearing down; guarded by m_lifecycle
};

sdl_window& window() {
    static sdl_window* const w = new sdl_window;
    return *w;
}

#ifdef KOCH_HAVE_X11
XErrorHandler previous_x_error_handler = nullptr; // set once, by the first window thread

// SDL wakes its own waiting thread with a message sent to the window over a second X
// connection. When the window is destroyed right after, the server may take the destroy first
// and answer the message with BadWindow, which Xlib's default handler turns into exit(1).
// That error alone is harmless and dropped; every other goes on to the previous handler.
int x_error_handler(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}
#endif

// Where the 640 x 480 area sits in a window of w x h: as large as fits, aspect ratio kept,
// centred with black bars.
SDL_Rect letterbox(int w, int h) {
    const double scale = std::min(w / double(page::width), h / double(page::height));
    SDL_Rect r;
    r.w = std::max(1, static_cast<int>(std::lround(page::width * scale)));
    r.h = std::max(1, static_cast<int>(std::lround(page::height * scale)));
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// The window's initial size: 640 x 480 at normal density, an integer multiple of it on a
// high-density display, as long as it fits the usable part of the display.
void initial_size(int& w, int& h) {
    int scale = 1;
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0)
        scale = std::max(1, static_cast<int>(std::floor(dpi / normal_dpi + 0.25)));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (page::width * scale > usable.w || page::height * scale > usable.h))
            --scale;
    w = page::width * scale;
    h = page::height * scale;
}

keys::key key_of(const SDL_Keysym& k) {
    using keys::key;
    const bool num_lock = (k.mod & KMOD_NUM) != 0;
    switch (k.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return key::enter;
    case SDL_SCANCODE_ESCAPE:
        return key::escape;
    case SDL_SCANCODE_BACKSPACE:
        return key::backspace;
    case SDL_SCANCODE_TAB:
        return key::tab;
    case SDL_SCANCODE_UP:
        return key::up;
    case SDL_SCANCODE_DOWN:
        return key::down;
    case SDL_SCANCODE_LEFT:
        return key::left;
    case SDL_SCANCODE_RIGHT:
        return key::right;
    case SDL_SCANCODE_HOME:
        return key::home;
    case SDL_SCANCODE_END:
        return key::end;
    case SDL_SCANCODE_PAGEUP:
        return key::page_up;
    case SDL_SCANCODE_PAGEDOWN:
        return key::page_down;
    case SDL_SCANCODE_INSERT:
        return key::insert;
    case SDL_SCANCODE_DELETE:
        return key::del;
    case SDL_SCANCODE_F1:
    case SDL_SCANCODE_F2:
    case SDL_SCANCODE_F3:
    case SDL_SCANCODE_F4:
    case SDL_SCANCODE_F5:
    case SDL_SCANCODE_F6:
    case SDL_SCANCODE_F7:
    case SDL_SCANCODE_F8:
    case SDL_SCANCODE_F9:
        return static_cast<key>(static_cast<int>(key::f1) + (k.scancode - SDL_SCANCODE_F1));
    default:
        break;
    }
    // With Num Lock on the keypad types digits, which come as text; off, it moves.
    if (num_lock)
        return key::other;
    switch (k.scancode) {
    case SDL_SCANCODE_KP_8:
        return key::up;
    case SDL_SCANCODE_KP_2:
        return key::down;
    case SDL_SCANCODE_KP_4:
        return key::left;
    case SDL_SCANCODE_KP_6:
        return key::right;
    case SDL_SCANCODE_KP_7:
        return key::home;
    case SDL_SCANCODE_KP_1:
        return key::end;
    case SDL_SCANCODE_KP_9:
        return key::page_up;
    case SDL_SCANCODE_KP_3:
        return key::page_down;
    case SDL_SCANCODE_KP_0:
        return key::insert;
    case SDL_SCANCODE_KP_PERIOD:
        return key::del;
    case SDL_SCANCODE_KP_5:
        return key::keypad_5;
    default:
        return key::other;
    }
}

class window_thread {
public:
    explicit window_thread(layer_state& s) : m_state(s) {}

    // Opens the window, reports the outcome through `opened`, then serves the window until
    // closegraph stops it.
    void run(std::promise<int>& opened) {
        const int result = open();
        opened.set_value(result);
        if (result != grOk)
            return;
        serve();
        SDL_FreeSurface(m_frame);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

private:
    int open() {
        // With neither display named there is nothing to try; asking SDL would only have the
        // Wayland client library complain on stderr.
        const bool x11 = std::getenv("DISPLAY") != nullptr;
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        if (!x11 && !wayland && std::getenv("SDL_VIDEODRIVER") == nullptr)
            return grNotDetected;
        if (!wayland)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
#ifdef KOCH_HAVE_X11
        // Before SDL_Init: SDL puts back the handler it found when it closes its connections.
        if (previous_x_error_handler == nullptr)
            previous_x_error_handler = XSetErrorHandler(x_error_handler);
#endif
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return grNotDetected;
        // Without a display SDL falls back to drivers that show nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
            std::strcmp(driver, "dummy") == 0) {
            SDL_Quit();
            return grNotDetected;
        }
        int w = 0, h = 0;
        initial_size(w, h);
        m_window = SDL_CreateWindow("Windows BGI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, SDL_WINDOW_RESIZABLE);
        SDL_Surface* surface = m_window ? SDL_GetWindowSurface(m_window) : nullptr;
        SDL_PixelFormat* format = nullptr;
        if (surface != nullptr) {
            m_format = surface->format->BytesPerPixel == 4 ? surface->format->format
                                                           : Uint32{SDL_PIXELFORMAT_XRGB8888};
            format = SDL_AllocFormat(m_format);
        }
        if (format == nullptr) {
            if (m_window)
                SDL_DestroyWindow(m_window);
            SDL_Quit();
            return grError;
        }
        for (int i = 0; i < 16; ++i)
            m_palette[i] =
                SDL_MapRGB(format, palette_rgb[i][0], palette_rgb[i][1], palette_rgb[i][2]);
        SDL_FreeFormat(format);
        return grOk;
    }

    void serve() {
        sdl_window& w = window();
        Uint32 next_frame = SDL_GetTicks();
        Uint32 last_activity = next_frame;
        bool redraw = true; // the whole window needs painting, bars included
        while (!w.m_stop.load()) {
            const Uint32 now = SDL_GetTicks();
            if (static_cast<Sint32>(now - next_frame) >= 0) {
                // The program only sets a flag, so this thread polls it: at display rate while
                // the program draws or the user acts (drawing follows a click or a key), and
                // rarely once the window has settled, so that a waiting program costs nothing.
                if (m_state.m_pages_changed.exchange(false, std::memory_order_acquire) || redraw) {
                    present(redraw);
                    redraw = false;
                    last_activity = now;
                }
                next_frame = now + (now - last_activity < settle_ms ? frame_ms : idle_frame_ms);
            }
            const Sint32 wait = static_cast<Sint32>(next_frame - SDL_GetTicks());
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, std::max<Sint32>(wait, 1))) {
                do
                    redraw |= handle(e);
                while (SDL_PollEvent(&e));
                last_activity = SDL_GetTicks();
                if (static_cast<Sint32>(next_frame - (last_activity + frame_ms)) > 0)
                    next_frame = last_activity + frame_ms;
            }
        }
    }

    // Copies the visual page into the frame, colour by colour, and scales it into the window.
    void present(bool whole) {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (surface == nullptr)
            return;
        const SDL_Rect area = letterbox(surface->w, surface->h);
        if (whole)
            SDL_FillRect(surface, nullptr, m_palette[BLACK]);
        // Unscaled, the page goes straight into the window's pixels; scaled, through a frame.
        const bool direct =
            area.w == page::width && area.h == page::height && surface->format->format == m_format;
        if (!direct && m_frame == nullptr)
            m_frame = SDL_CreateRGBSurfaceWithFormat(0, page::width, page::height, 32, m_format);
        SDL_Surface* target = direct ? surface : m_frame;
        if (target == nullptr || SDL_LockSurface(target) != 0)
            return;
        const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
        const std::atomic<std::uint8_t>* source = p.row_major();
        auto* rows = static_cast<std::uint8_t*>(target->pixels);
        if (direct)
            rows += area.y * target->pitch + area.x * 4;
        for (int y = 0; y < page::height; ++y) {
            auto* out = reinterpret_cast<Uint32*>(rows + y * target->pitch);
            for (int x = 0; x < page::width; ++x)
                out[x] = m_palette[source[x].load(std::memory_order_relaxed) & 15];
            source += page::width;
        }
        SDL_UnlockSurface(target);
        if (!direct) {
            SDL_Rect to = area;
            SDL_BlitScaled(m_frame, nullptr, surface, &to);
        }
        SDL_UpdateWindowSurface(m_window);
    }

    // Window coordinates to page coordinates, through the letterbox, clamped into the page.
    void to_page(int wx, int wy, int& x, int& y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        const SDL_Rect area = letterbox(w, h);
        x = static_cast<int>(std::floor((wx - area.x) * double(page::width) / area.w));
        y = static_cast<int>(std::floor((wy - area.y) * double(page::height) / area.h));
        x = std::clamp(x, 0, page::width - 1);
        y = std::clamp(y, 0, page::height - 1);
    }

    void mouse(int kind, int wx, int wy, Uint32 ms) {
        int x = 0, y = 0;
        to_page(wx, wy, x, y);
        m_state.m_input.mouse(kind, x, y, ms);
    }

    static int button_kind(Uint8 button, bool down) {
        switch (button) {
        case SDL_BUTTON_LEFT:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default:
            return 0;
        }
    }

    // Records one event. True when the window needs painting as a whole.
    bool handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            closed();
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                closed();
                return false;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                return true;
            default:
                return false;
            }
        case SDL_MOUSEMOTION:
            mouse(WM_MOUSEMOVE, e.motion.x, e.motion.y, e.motion.timestamp);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const int kind = button_kind(e.button.button, e.type == SDL_MOUSEBUTTONDOWN))
                mouse(kind, e.button.x, e.button.y, e.button.timestamp);
            return false;
        case SDL_MOUSEWHEEL:
            mouse(WM_MOUSEWHEEL, e.wheel.mouseX, e.wheel.mouseY, e.wheel.timestamp);
            return false;
        case SDL_TEXTINPUT:
            m_state.m_input.text(e.text.text);
            return false;
        case SDL_KEYDOWN:
            m_state.m_input.key(key_of(e.key.keysym));
            return false;
        default:
            return false;
        }
    }

    // The user closed the window: the process ends here, unless closegraph is already tearing
    // the window down. Exiting without static destructors keeps them from racing the program's
    // thread.
    static void closed() {
        sdl_window& w = window();
        std::lock_guard<std::mutex> lock(w.m_lifecycle);
        if (w.m_closing)
            return;
        std::fflush(nullptr);
        _exit(0);
    }

    layer_state& m_state;
    SDL_Window* m_window = nullptr;
    Uint32 m_format = 0;            // the window's pixel format
    SDL_Surface* m_frame = nullptr; // the page in that format, for scaling; made when needed
    Uint32 m_palette[16] = {};
};

} // namespace

int platform::open(layer_state& state) {
    sdl_window& w = window();
    w.m_stop = false;
    std::promise<int> opened;
    std::future<int> result = opened.get_future();
    w.m_thread = std::thread([&state, &opened] { window_thread(state).run(opened); });
    const int r = result.get();
    if (r != grOk)
        w.m_thread.join();
    return r;
}

void platform::close() {
    sdl_window& w = window();
    {
        std::lock_guard<std::mutex> lock(w.m_lifecycle);
        w.m_closing = true;
    }
    w.m_stop = true;
    if (w.m_thread.joinable())
        w.m_thread.join();
    std::lock_guard<std::mutex> lock(w.m_lifecycle);
    w.m_closing = false;
}
