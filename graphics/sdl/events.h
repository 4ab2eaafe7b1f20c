// Turns the window's events into the layer's input records, and keeps the window's size within
// its bounds.
#ifndef KOCH_GRAPHICS_SDL_EVENTS_H
#define KOCH_GRAPHICS_SDL_EVENTS_H

#include "state.h"
#include "window_layout.h"

#include <SDL.h>

class event_handler {
public:
    event_handler(layer_state& s, SDL_Window* w);

    // Records one event. True when the window needs painting as a whole.
    bool handle(const SDL_Event& e);

private:
    void resized(int w, int h);
    void mouse(int kind, int wx, int wy, Uint32 ms);
    void pointer_from_window_system(Uint32 ms);
    void keep_bounded();

    layer_state& m_state;
    SDL_Window* m_window;
    // The window's size as its events have told it so far, and the page's place in it: input is
    // mapped through the size in force when it happened. SDL's own idea of the size is already
    // that of the last resize it has read, which may be queued behind a press.
    int m_width = 0;
    int m_height = 0;
    window_layout::frame m_frame;
    int m_refused_w = 0; // the last size out of bounds that the window was set back from
    int m_refused_h = 0;
    // The pointer in window coordinates, where presses and the wheel are taken: the place that
    // the window system gave the press itself, its last motion or, after the window moved or
    // was resized, its place asked of the window system.
    int m_pointer_x = 0;
    int m_pointer_y = 0;
};

#endif
