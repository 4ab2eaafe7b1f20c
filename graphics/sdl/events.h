// Turns the window's events into the layer's input records, and keeps the window's size within
// its bounds.
#ifndef KOCH_GRAPHICS_SDL_EVENTS_H
#define KOCH_GRAPHICS_SDL_EVENTS_H

#include "state.h"
#include "window_layout.h"

#include <SDL.h>

class event_handler {
public:
    event_handler(layer_state& s, SDL_Window* w) : m_state(s), m_window(w) {}

    // Records one event. True when the window needs painting as a whole.
    bool handle(const SDL_Event& e);

private:
    window_layout::frame current_frame() const;
    void mouse(int kind, int wx, int wy, Uint32 ms);
    void pointer_from_window_system(Uint32 ms);
    void keep_bounded();

    layer_state& m_state;
    SDL_Window* m_window;
    int m_refused_w = 0; // the last size out of bounds that the window was set back from
    int m_refused_h = 0;
    // The pointer in window coordinates, where presses and the wheel are taken: the place that
    // the window system gave the press itself, its last motion or, after the window moved or
    // was resized, its place asked of the window system.
    int m_pointer_x = 0;
    int m_pointer_y = 0;
};

#endif
