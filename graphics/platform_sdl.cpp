// The window, on SDL2: a thread of its own creates the window, presents the visual page at
// display rate when it changed, and turns window events into input records. It presents through
// the window's own surface, the smallest path, on a visual of 24 or 32 bits where the screen's
// own has 30; only where there is no such surface, through SDL's renderer, with the page
// streamed as a texture.
// This is the only file that knows SDL.
#include "platform.h"

#include "graphics.h"
#include "keys.h"
#include "state.h"
#include "window_layout.h"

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
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <SDL_syswm.h> // with Xlib's headers where SDL has X11

#ifdef KOCH_HAVE_X11
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#endif

namespace {

constexpr Uint32 frame_ms = 16;       // about 60 presentations a second at most
constexpr Uint32 idle_frame_ms = 100; // the check for changes once the window has settled
constexpr Uint32 settle_ms = 500;     // time after a change or an input event that counts as busy
constexpr double normal_dpi = 96.0;

// The process's status when the connection to the display is lost; 1 means that no window
// could be opened at all.
constexpr int lost_display_status = 3;

// The sixteen colours as red, green, blue.
constexpr std::uint8_t palette_rgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};
// The bars around the page: a dark grey that none of the sixteen colours is, so that the
// drawing area stands out from them.
constexpr std::uint8_t bar_rgb[3] = {48, 48, 48};

// The running window. Created once and never destroyed, like the layer's state.
struct sdl_window {
    std::thread m_thread;
    std::atomic<bool> m_stop{false}; // closegraph asks the window thread to end
    std::mutex m_lifecycle;          // orders an end from the window against closegraph
    bool m_closing = false;          // closegraph is tearing down; guarded by m_lifecycle
};

sdl_window& window() {
    static sdl_window* const w = new sdl_window;
    return *w;
}

// Ends the process from the window thread. Without static destructors and atexit handlers,
// which would race the program's thread; what the program printed is flushed first.
[[noreturn]] void end_process(int status) {
    std::fflush(nullptr);
    _exit(status);
}

// The window is gone for the user (its close box) or for someone else (another client destroyed
// it): the process ends with status 0, unless closegraph is already tearing the window down.
void window_closed() {
    sdl_window& w = window();
    std::lock_guard<std::mutex> lock(w.m_lifecycle);
    if (w.m_closing)
        return;
    end_process(0);
}

// The display went away (the server ended, or our connection was killed): nothing can be shown
// or read any more, and the window system's library cannot go on, so the process ends here even
// during closegraph.
[[noreturn]] void display_lost(const char* name) {
    sdl_window& w = window();
    std::lock_guard<std::mutex> lock(w.m_lifecycle);
    std::fflush(nullptr);
    std::fprintf(stderr, "koch: lost the connection to the display %s\n", name ? name : "");
    end_process(lost_display_status);
}

#ifdef KOCH_HAVE_X11
// Xlib calls its error handlers on whichever thread reads the error; the window thread sets
// these for them.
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
        window_closed();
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
    display_lost(DisplayString(display));
}

void watch_x_errors() {
    // Before SDL_Init: SDL puts back the handler it found when it closes its connections.
    if (previous_x_error_handler == nullptr) {
        previous_x_error_handler = XSetErrorHandler(nullptr); // puts back Xlib's own
        default_x_error_handler = XSetErrorHandler(x_error_handler);
    }
    XSetIOErrorHandler(x_io_error_handler);
}

// Remembers which X window and connection are ours, for the handlers above.
void note_x_window(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
        x_display = info.info.x11.display;
        x_window = info.info.x11.window;
    }
}

void forget_x_window() {
    x_window = 0;
    x_display = nullptr;
}

bool destroyed_by_someone_else(const SDL_SysWMmsg* msg) {
    return msg != nullptr && msg->subsystem == SDL_SYSWM_X11 &&
           msg->msg.x11.event.type == DestroyNotify &&
           msg->msg.x11.event.xdestroywindow.window == x_window.load();
}

// A TrueColor visual of 24 or 32 bits on the window's screen, as the id that SDL takes for its
// window visual; empty if there is none. The window surface takes such pixels where it does not
// take a 30-bit screen's own.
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
#else
void watch_x_errors() {}
void note_x_window(SDL_Window*) {}
void forget_x_window() {}
bool destroyed_by_someone_else(const SDL_SysWMmsg*) {
    return false;
}
std::string plain_visual(SDL_Window*) {
    return {};
}
#endif

// The Wayland client library complains on stderr when it cannot find its socket; whether the
// socket exists is checked here first, where it would look.
bool wayland_socket_exists() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    std::string path = name;
    if (name[0] != '/') {
        const char* dir = std::getenv("XDG_RUNTIME_DIR");
        if (dir == nullptr || *dir == '\0')
            return false;
        path = std::string(dir) + "/" + name;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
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
    window_layout::bounded_size(w, h);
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
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
        forget_x_window();
    }

private:
    int open() {
        // With neither display there is nothing to try; asking SDL would only have the Wayland
        // client library complain on stderr.
        const bool x11 = std::getenv("DISPLAY") != nullptr;
        const bool wayland = wayland_socket_exists();
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            if (!x11 && !wayland)
                return grNotDetected;
            if (!wayland)
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        watch_x_errors();
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return grNotDetected;
        // Without a display SDL falls back to drivers that show nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
            std::strcmp(driver, "dummy") == 0) {
            SDL_Quit();
            return grNotDetected;
        }
        watch_x_errors(); // the connection-lost handler, in case SDL set one of its own
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        int w = 0, h = 0;
        initial_size(w, h);
        // The window's own surface, written in place, takes the least memory. Where the screen's
        // visual has pixels that the surface does not take (30 bits), a window of a plainer
        // visual of the same screen has it; failing that, SDL's renderer draws the window.
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, ""); // the screen's own
        m_window = create_window(w, h);
        bool ready = m_window != nullptr && open_surface();
        if (!ready && m_window != nullptr) {
            const std::string visual = plain_visual(m_window);
            if (!visual.empty()) {
                SDL_DestroyWindow(m_window);
                SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
                m_window = create_window(w, h);
                ready = m_window != nullptr && open_surface();
            }
        }
        if (!ready && m_window != nullptr)
            ready = open_renderer();
        if (!ready) {
            if (m_window)
                SDL_DestroyWindow(m_window);
            m_window = nullptr;
            SDL_Quit();
            return grError;
        }
        SDL_SetWindowMinimumSize(m_window, window_layout::min_width, window_layout::min_height);
        SDL_SetWindowMaximumSize(m_window, window_layout::max_width, window_layout::max_height);
        note_x_window(m_window);
        SDL_ShowWindow(m_window);
        return grOk;
    }

    static SDL_Window* create_window(int w, int h) {
        return SDL_CreateWindow("Windows BGI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    }

    bool open_surface() {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (surface == nullptr)
            return false;
        m_format = surface->format->BytesPerPixel == 4 ? surface->format->format
                                                       : Uint32{SDL_PIXELFORMAT_XRGB8888};
        return map_palette(m_format);
    }

    // SDL picks the renderer's driver; its software one is no help here, as it draws into the
    // same window surface that could not be had.
    bool open_renderer() {
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (m_renderer == nullptr)
            return false;
        m_format = SDL_PIXELFORMAT_XRGB8888;
        m_texture = SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_STREAMING,
                                      page::width, page::height);
        return m_texture != nullptr && map_palette(m_format);
    }

    bool map_palette(Uint32 pixel_format) {
        SDL_PixelFormat* format = SDL_AllocFormat(pixel_format);
        if (format == nullptr)
            return false;
        for (int i = 0; i < 16; ++i)
            m_palette[i] =
                SDL_MapRGB(format, palette_rgb[i][0], palette_rgb[i][1], palette_rgb[i][2]);
        m_bar = SDL_MapRGB(format, bar_rgb[0], bar_rgb[1], bar_rgb[2]);
        SDL_FreeFormat(format);
        return true;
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

    void present(bool whole) {
        if (m_renderer)
            present_rendered();
        else
            present_on_surface(whole);
    }

    // The visual page, one 32-bit pixel per page pixel, into rows `pitch` bytes apart.
    void copy_page(void* pixels, int pitch) const {
        const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
        const std::atomic<std::uint8_t>* source = p.row_major();
        auto* rows = static_cast<std::uint8_t*>(pixels);
        for (int y = 0; y < page::height; ++y) {
            auto* out = reinterpret_cast<Uint32*>(rows + y * pitch);
            for (int x = 0; x < page::width; ++x)
                out[x] = m_palette[source[x].load(std::memory_order_relaxed) & 15];
            source += page::width;
        }
    }

    // The visual page at the frame's scale straight into a 32-bit surface, clipped to it.
    void copy_page_scaled(SDL_Surface* surface, const window_layout::frame& f) const {
        const int w = std::min(f.width(), surface->w - f.x);
        const int h = std::min(f.height(), surface->h - f.y);
        if (w <= 0 || h <= 0)
            return;
        const int s = f.scale;
        const page& p = m_state.m_pages[m_state.m_visual.load(std::memory_order_relaxed)];
        auto* rows = static_cast<std::uint8_t*>(surface->pixels) + f.y * surface->pitch + f.x * 4;
        for (int py = 0; py * s < h; ++py) {
            const std::atomic<std::uint8_t>* source = p.row_major() + py * page::width;
            auto* first = rows + py * s * surface->pitch;
            auto* out = reinterpret_cast<Uint32*>(first);
            for (int x = 0; x < w; x += s) {
                const Uint32 colour = m_palette[source[x / s].load(std::memory_order_relaxed) & 15];
                for (int k = 0; k < s && x + k < w; ++k)
                    out[x + k] = colour;
            }
            // The other rows of the block repeat the first.
            for (int k = 1; k < s && py * s + k < h; ++k)
                std::memcpy(first + k * surface->pitch, first, static_cast<std::size_t>(w) * 4);
        }
    }

    void present_on_surface(bool whole) {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (surface == nullptr)
            return;
        const window_layout::frame f = window_layout::place(surface->w, surface->h);
        SDL_Rect area{f.x, f.y, std::min(f.width(), surface->w - f.x),
                      std::min(f.height(), surface->h - f.y)};
        if (whole) {
            // The bars: above, below, left and right of the page.
            const SDL_Rect bars[4] = {
                {0, 0, surface->w, area.y},
                {0, area.y + area.h, surface->w, surface->h - area.y - area.h},
                {0, area.y, area.x, area.h},
                {area.x + area.w, area.y, surface->w - area.x - area.w, area.h},
            };
            for (const SDL_Rect& bar : bars)
                if (bar.w > 0 && bar.h > 0)
                    SDL_FillRect(surface, &bar, m_bar);
        }
        if (surface->format->format == m_format) {
            if (SDL_LockSurface(surface) != 0)
                return;
            copy_page_scaled(surface, f);
            SDL_UnlockSurface(surface);
        } else {
            // Not 32 bits a pixel: through a frame of the page, converted as SDL scales it.
            if (m_frame == nullptr)
                m_frame =
                    SDL_CreateRGBSurfaceWithFormat(0, page::width, page::height, 32, m_format);
            if (m_frame == nullptr || SDL_LockSurface(m_frame) != 0)
                return;
            copy_page(m_frame->pixels, m_frame->pitch);
            SDL_UnlockSurface(m_frame);
            SDL_Rect to{f.x, f.y, f.width(), f.height()};
            SDL_BlitScaled(m_frame, nullptr, surface, &to);
        }
        if (whole)
            SDL_UpdateWindowSurface(m_window);
        else if (area.w > 0 && area.h > 0)
            SDL_UpdateWindowSurfaceRects(m_window, &area, 1);
    }

    void present_rendered() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0)
            return;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0)
            return;
        copy_page(pixels, pitch);
        SDL_UnlockTexture(m_texture);
        const window_layout::frame f = window_layout::place(w, h);
        const SDL_Rect to{f.x, f.y, f.width(), f.height()};
        SDL_SetRenderDrawColor(m_renderer, bar_rgb[0], bar_rgb[1], bar_rgb[2], 255);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &to);
        SDL_RenderPresent(m_renderer);
    }

    window_layout::frame current_frame() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return window_layout::place(w, h);
    }

    // Presses, releases and the wheel count on the page only; over the bars they move the
    // pointer, to the nearest page pixel, as motion does.
    void mouse(int kind, int wx, int wy, Uint32 ms) {
        const window_layout::frame f = current_frame();
        int x = 0, y = 0;
        if (kind != WM_MOUSEMOVE && !window_layout::to_page(f, wx, wy, x, y))
            kind = WM_MOUSEMOVE;
        window_layout::to_page_clamped(f, wx, wy, x, y);
        m_state.m_input.mouse(kind, x, y, ms);
    }

    // Window managers keep the window within its least and largest size; without one, someone
    // else may still resize it beyond them. It is set back once; a size that comes back at once
    // is insisted on, and kept rather than fought over.
    void keep_bounded() {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        int bw = w, bh = h;
        window_layout::bounded_size(bw, bh);
        if ((bw == w && bh == h) || (w == m_refused_w && h == m_refused_h))
            return;
        m_refused_w = w;
        m_refused_h = h;
        SDL_SetWindowSize(m_window, bw, bh);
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
            window_closed();
            return false;
        case SDL_SYSWMEVENT:
            if (destroyed_by_someone_else(e.syswm.msg))
                window_closed();
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                window_closed();
                return false;
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                keep_bounded();
                return true;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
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

    layer_state& m_state;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr; // only where the window surface cannot be had
    SDL_Texture* m_texture = nullptr;   // the page, for the renderer
    Uint32 m_format = 0;                // the pixel format that the palette is mapped to
    SDL_Surface* m_frame = nullptr;     // the page for a surface not of 32-bit pixels
    Uint32 m_palette[16] = {};
    Uint32 m_bar = 0;
    int m_refused_w = 0; // the last size out of bounds that the window was set back from
    int m_refused_h = 0;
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
