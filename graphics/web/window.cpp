// The drawing area of the page as the layer's window. The page's script hands its mouse and key
// events to the entry points below while the program waits or draws.
#include "platform.h"

#include "graphics.h"
#include "key_names.h"
#include "page_bridge.h"
#include "presenting.h"
#include "state.h"

#include <emscripten.h>

int platform::open(layer_state&) {
    return page_bridge::open_window() ? grOk : grNotDetected;
}

void platform::close() {
    presenting::if_changed();
    page_bridge::close_window();
}

extern "C" {

// A mouse message of `kind` at page pixel (x, y), at `ms` on the page's clock.
EMSCRIPTEN_KEEPALIVE void koch_web_mouse(int kind, int x, int y, double ms) {
    layer().m_input.mouse(kind, x, y, ms < 0 ? 0 : static_cast<std::uint64_t>(ms));
}

// A key that is not typed as text, by the page's name for it.
EMSCRIPTEN_KEEPALIVE void koch_web_key(const char* name) {
    layer().m_input.key(key_names::key_of(name));
}

// Typed text, in UTF-8.
EMSCRIPTEN_KEEPALIVE void koch_web_text(const char* text) {
    layer().m_input.text(text);
}

} // extern "C"
