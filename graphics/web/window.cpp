// The drawing area of the page as the layer's window. The page hands its mouse and key events
// to the layer through the bridge while the program waits or draws.
//   Fills: platform.h; with input_wait.cpp and drawing_turn.cpp beside it, input_wait.h and the
//   drawing turn, which give the page its turns on its one thread.
//   Leaves out: a window that closes or is lost (the tab's end ends the page), resizing the
//   window (the page fits the drawing area to the view itself), and a pointer that moves without
//   an event.
#include "platform.h"

#include "graphics.h"
#include "key_table.h"
#include "page_bridge.h"
#include "presenter.h"
#include "state.h"

namespace {

// The drawing area's input, handed to the layer's input records.
void mouse(int kind, int x, int y, double ms) {
    layer().m_input.mouse(kind, x, y, ms < 0 ? 0 : static_cast<std::uint64_t>(ms));
}

void key(const char* name) {
    layer().m_input.key(key_table::key_of(name));
}

void text(const char* typed) {
    layer().m_input.text(typed);
}

} // namespace

int platform::open(layer_state&) {
    page_bridge::hand_input_to({mouse, key, text});
    return page_bridge::open_window() ? grOk : grNotDetected;
}

void platform::close() {
    presenter::if_changed();
    page_bridge::close_window();
}
