#include "page_bridge.h"

#include <emscripten.h>

#include <cstdlib>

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
EM_JS(void, js_console_write, (const char* text, int size, int is_error), {
    kochPage.consoleWrite(UTF8ToString(text, size), is_error !== 0);
});
// The next line typed in the console box, its end of line included, in memory the caller frees;
// null at the end of input.
EM_ASYNC_JS(char*, js_console_read_line, (), {
    const line = await kochPage.readLine();
    if (line === null)
        return 0;
    const size = lengthBytesUTF8(line) + 1;
    const text = _malloc(size);
    stringToUTF8(line, text, size);
    return text;
});
EM_JS(int, js_console_columns, (), { return kochPage.consoleColumns(); });
// clang-format on

page_bridge::input_handlers input_to{};

} // namespace

// The page's script calls these with the drawing area's input while it is open.
extern "C" {

EMSCRIPTEN_KEEPALIVE void koch_web_mouse(int kind, int x, int y, double ms) {
    if (input_to.mouse != nullptr)
        input_to.mouse(kind, x, y, ms);
}

EMSCRIPTEN_KEEPALIVE void koch_web_key(const char* name) {
    if (input_to.key != nullptr)
        input_to.key(name);
}

EMSCRIPTEN_KEEPALIVE void koch_web_text(const char* text) {
    if (input_to.text != nullptr)
        input_to.text(text);
}

} // extern "C"

void page_bridge::hand_input_to(const input_handlers& handlers) {
    input_to = handlers;
}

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

void page_bridge::console_write(const char* text, std::size_t size, bool is_error) {
    js_console_write(text, static_cast<int>(size), is_error ? 1 : 0);
}

bool page_bridge::console_read_line(std::string& line) {
    char* text = js_console_read_line();
    if (text == nullptr)
        return false;
    line = text;
    std::free(text);
    return true;
}

int page_bridge::console_columns() {
    return js_console_columns();
}
