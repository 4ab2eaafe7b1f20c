// The drawing area of the page as the layer's window. The page hands its mouse and key events
// to the layer through the bridge while the program waits or draws.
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
