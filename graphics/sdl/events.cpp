#include "events.h"

#include "graphics.h"
#include "key_table.h"
#include "pointer_place.h"
#include "window_end.h"
#include "window_watch.h"

namespace {

int button_kind(Uint8 button, bool down) {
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

} // namespace

event_handler::event_handler(layer_state& s, SDL_Window* w) : m_state(s), m_window(w) {
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    resized(width, height);
}

void event_handler::resized(int w, int h) {
    m_width = w;
    m_height = h;
    m_frame = window_layout::place(w, h);
}

// Presses, releases and the wheel count on the page only; over the bars they move the pointer,
// to the nearest page pixel, as motion does.
void event_handler::mouse(int kind, int wx, int wy, Uint32 ms) {
    int x = 0, y = 0;
    if (kind != WM_MOUSEMOVE && !window_layout::to_page(m_frame, wx, wy, x, y))
        kind = WM_MOUSEMOVE;
    window_layout::to_page_clamped(m_frame, wx, wy, x, y);
    m_state.m_input.mouse(kind, x, y, ms);
}

// A window moved or resized under a still pointer makes no motion: the pointer's place over the
// window is asked again, and counts as motion while it is over the window.
void event_handler::pointer_from_window_system(Uint32 ms) {
    int x = 0, y = 0;
    if (!pointer_place::now(m_window, x, y))
        return;
    m_pointer_x = x;
    m_pointer_y = y;
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        mouse(WM_MOUSEMOVE, x, y, ms);
}

// Window managers keep the window within its least and largest size; without one, someone else
// may still resize it beyond them. It is set back once; a size that comes back at once is
// insisted on, and kept rather than fought over. This asks the size now: what the window is
// set back from is its latest size, not the one in force when the event was made.
void event_handler::keep_bounded() {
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

bool event_handler::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        window_end::window_closed();
        return false;
    case SDL_SYSWMEVENT:
        // The window system's own message comes just before SDL's event made of it.
        if (window_watch::destroyed_by_someone_else(e.syswm.msg))
            window_end::window_closed();
        pointer_place::of_message(e.syswm.msg, m_pointer_x, m_pointer_y);
        if (int w = 0, h = 0; window_watch::resized_to(e.syswm.msg, w, h))
            resized(w, h);
        return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            window_end::window_closed();
            return false;
        case SDL_WINDOWEVENT_MOVED:
            pointer_from_window_system(e.window.timestamp);
            return false;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized(e.window.data1, e.window.data2);
            keep_bounded();
            pointer_from_window_system(e.window.timestamp); // the page's scale and place changed
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            return true;
        default:
            return false;
        }
    case SDL_MOUSEMOTION:
        m_pointer_x = e.motion.x;
        m_pointer_y = e.motion.y;
        mouse(WM_MOUSEMOVE, m_pointer_x, m_pointer_y, e.motion.timestamp);
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int kind = button_kind(e.button.button, e.type == SDL_MOUSEBUTTONDOWN))
            mouse(kind, m_pointer_x, m_pointer_y, e.button.timestamp);
        return false;
    case SDL_MOUSEWHEEL:
        mouse(WM_MOUSEWHEEL, m_pointer_x, m_pointer_y, e.wheel.timestamp);
        return false;
    case SDL_TEXTINPUT:
        m_state.m_input.text(e.text.text);
        return false;
    case SDL_KEYDOWN:
        m_state.m_input.key(key_table::key_of(e.key.keysym));
        return false;
    default:
        return false;
    }
}
