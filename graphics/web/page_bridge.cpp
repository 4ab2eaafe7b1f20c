#include "page_bridge.h"

#include <emscripten.h>

namespace {

// The script bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, js_open_window, (), { return kochPage.openWindow() ? 1 : 0; });
EM_JS(void, js_close_window, (), { kochPage.closeWindow(); });
EM_JS(void, js_show, (const std::uint32_t* rgba), { kochPage.show(HEAPU8, rgba); });
EM_ASYNC_JS(void, js_wait_event, (double ms), { await kochPage.waitEvent(ms); });
EM_JS(void, js_wake, (), { kochPage.wake(); });
EM_JS(void, js_key_wait_begins, (), { kochPage.keyWaitBegins(); });
EM_JS(void, js_key_wait_ends, (), { kochPage.keyWaitEnds(); });
EM_ASYNC_JS(void, js_yield, (), { await kochPage.yieldTurn(); });
// clang-format on

} // namespace

bool page_bridge::open_window() {
    return js_open_window() != 0;
}

void page_bridge::close_window() {
    js_close_window();
}

void page_bridge::show(const std::uint32_t* rgba) {
    js_show(rgba);
}

void page_bridge::wait_event(double ms) {
    js_wait_event(ms);
}

void page_bridge::wake() {
    js_wake();
}

void page_bridge::key_wait_begins() {
    js_key_wait_begins();
}

void page_bridge::key_wait_ends() {
    js_key_wait_ends();
}

void page_bridge::yield() {
    js_yield();
}

double page_bridge::now_ms() {
    return emscripten_get_now();
}
