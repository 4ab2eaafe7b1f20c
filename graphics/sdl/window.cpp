// The window, on SDL2: a thread of its own creates the window, presents the visual page at
// display rate when it changed, and turns window events into input records. The window system's
// own calls live in files of their own beside this one; this file and the others here know only
// SDL.
//   Fills: platform.h, with graphics/threaded/ for the waits.
//   Leaves to the system, through the seams beside it: finding the display (display_probe.h),
//   SIGPIPE on its threads (broken_pipe.h), the window system's messages (window_watch.h), the
//   pointer's place (pointer_place.h) and the icon (window_icon.h).
//   Leaves out: more than one window at a time, and the main thread (the program's logic has
//   it, which a system that wants window events on the main thread would not take).
#include "platform.h"

#include "broken_pipe.h"
#include "display_probe.h"
#include "events.h"
#include "graphics.h"
#include "presenter.h"
#include "state.h"
#include "window_end.h"
#include "window_icon.h"
#include "window_layout.h"
#include "window_watch.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace {

constexpr Uint32 frame_ms = 16;       // about 60 presentations a second at most
constexpr Uint32 idle_frame_ms = 100; // the check for changes once the window has settled
constexpr Uint32 settle_ms = 500;     // time after a change or an input event that counts as busy

// The running window. Created once and never destroyed, like the layer's state.
struct sdl_window {
    std::thread m_thread;
    std::atomic<bool> m_stop{false}; // closegraph asks the window thread to end
};

sdl_window& window() {
    static sdl_window* const w = new sdl_window;
    return *w;
}

// What the first display offers a new window: its density and work area, and the frame that
// `window` (already made, still hidden) gets around its drawing area where the system says so.
window_layout::display_room display_room(SDL_Window* window) {
    window_layout::display_room room;
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0)
        room.dpi = dpi;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        room.area_w = usable.w;
        room.area_h = usable.h;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window != nullptr && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        room.frame_w = left + right;
        room.frame_h = top + bottom;
    }
    return room;
}

// The window's initial size: the page at the scale that the display's density gives and its
// work area fits.
void initial_size(const window_layout::display_room& room, int& w, int& h) {
    const int scale = window_layout::initial_scale(room);
    w = page::width * scale;
    h = page::height * scale;
    window_layout::bounded_size(w, h);
}

// Once the new window knows its frame, which the first guess could not count: a smaller scale
// where window and frame would not fit the work area, and the whole window, frame included,
// centred in it, so that the title bar is neither off the screen nor under the taskbar. Where
// the frame is not known before the window shows (X11 window managers tell it later), the
// window stays as made.
void fit_frame(SDL_Window* window, int& w, int& h) {
    const window_layout::display_room room = display_room(window);
    if (room.frame_w == 0 && room.frame_h == 0)
        return;
    initial_size(room, w, h);
    SDL_SetWindowSize(window, w, h);
    SDL_Rect usable;
    int top = 0, left = 0;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0)
        SDL_SetWindowPosition(window, usable.x + left + (usable.w - w - room.frame_w) / 2,
                              usable.y + top + std::max(0, (usable.h - h - room.frame_h) / 2));
}

SDL_Window* create_window(int w, int h) {
    return SDL_CreateWindow("Windows BGI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
}

class window_thread {
public:
    explicit window_thread(layer_state& s) : m_state(s), m_presenter(s) {}

    // Opens the window, reports the outcome through `opened`, then serves the window until
    // closegraph stops it.
    void run(std::promise<int>& opened) {
        const int result = open();
        opened.set_value(result);
        if (result != grOk)
            return;
        serve();
        m_presenter.close();
        SDL_DestroyWindow(m_window);
        SDL_Quit();
        window_watch::forget_window();
    }

private:
    int open() {
        broken_pipe::block_on_this_thread(); // before SDL starts threads of its own
        if (!display_probe::choose_video_driver())
            return grNotDetected;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // On Windows: told the display's real density, and never stretched by the system, whose
        // smoothing would blur the page's square pixels. Window sizes stay in pixels.
        SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
        SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
        window_watch::watch_errors();
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return grNotDetected;
        // Without a display SDL falls back to drivers that show nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
            std::strcmp(driver, "dummy") == 0) {
            SDL_Quit();
            return grNotDetected;
        }
        window_watch::watch_errors(); // the connection-lost handler, in case SDL set one of its own
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        int w = 0, h = 0;
        initial_size(display_room(nullptr), w, h);
        // The window's own surface, written in place, takes the least memory. Where the screen's
        // visual has pixels that the surface does not take (30 bits), a window of a plainer
        // visual of the same screen has it; failing that, SDL's renderer draws the window.
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, ""); // the screen's own
        m_window = create_window(w, h);
        if (m_window != nullptr)
            fit_frame(m_window, w, h);
        bool ready = m_window != nullptr && m_presenter.open_surface(m_window);
        if (!ready && m_window != nullptr) {
            const std::string visual = window_watch::plain_visual(m_window);
            if (!visual.empty()) {
                m_presenter.close();
                SDL_DestroyWindow(m_window);
                SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
                m_window = create_window(w, h);
                if (m_window != nullptr)
                    fit_frame(m_window, w, h);
                ready = m_window != nullptr && m_presenter.open_surface(m_window);
            }
        }
        if (!ready && m_window != nullptr)
            ready = m_presenter.open_renderer(m_window);
        if (!ready) {
            m_presenter.close();
            if (m_window)
                SDL_DestroyWindow(m_window);
            m_window = nullptr;
            SDL_Quit();
            return grError;
        }
        SDL_SetWindowMinimumSize(m_window, window_layout::min_width, window_layout::min_height);
        SDL_SetWindowMaximumSize(m_window, window_layout::max_width, window_layout::max_height);
        window_watch::note_window(m_window);
        window_icon::set(m_window);
        SDL_ShowWindow(m_window);
        return grOk;
    }

    void serve() {
        sdl_window& w = window();
        event_handler events(m_state, m_window);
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
                    m_presenter.present(redraw);
                    redraw = false;
                    last_activity = now;
                }
                next_frame = now + (now - last_activity < settle_ms ? frame_ms : idle_frame_ms);
            }
            const Sint32 wait = static_cast<Sint32>(next_frame - SDL_GetTicks());
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, std::max<Sint32>(wait, 1))) {
                do
                    redraw |= events.handle(e);
                while (SDL_PollEvent(&e));
                last_activity = SDL_GetTicks();
                if (static_cast<Sint32>(next_frame - (last_activity + frame_ms)) > 0)
                    next_frame = last_activity + frame_ms;
            }
        }
    }

    layer_state& m_state;
    presenter m_presenter;
    SDL_Window* m_window = nullptr;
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
    window_end::begin_closing();
    w.m_stop = true;
    if (w.m_thread.joinable())
        w.m_thread.join();
    window_end::end_closing();
}
