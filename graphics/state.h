// The whole state of the graphics layer, shared by the program's thread and the window thread.
#ifndef KOCH_GRAPHICS_STATE_H
#define KOCH_GRAPHICS_STATE_H

#include "graphics.h"
#include "input_records.h"
#include "page.h"

#include <atomic>

struct layer_state {
    static constexpr int page_count = 2;

    page m_pages[page_count];                 // the drawing pages, pixels readable by both threads
    std::atomic<int> m_active{0};             // page that drawing goes to
    std::atomic<int> m_visual{0};             // page that the window shows
    std::atomic<bool> m_pages_changed{false}; // set after drawing, cleared by the presentation
    std::atomic<int> m_error{grOk};           // last error code, for graphresult
    bool m_open = false;                      // a window is open; program's thread only
    int m_x = 0;                              // current position; program's thread only
    int m_y = 0;
    input_records m_input; // clicks, pointer and keys, recorded by the window thread
};

namespace layer_storage {
extern layer_state* const state; // see layer()
} // namespace layer_storage

// The one state of the process. It is never destroyed, so a window thread that is still running
// when the process ends never sees it torn down. It is made while the program starts, before
// main, so that a drawing call reaches it without a check; other files' static initialisers must
// therefore not call the layer.
inline layer_state& layer() {
    return *layer_storage::state;
}

#endif
