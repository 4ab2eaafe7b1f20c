// Every call between the program and the script of the page it runs in (koch_page.html), both
// ways, in one place; the rest of the code calls these. The C++ side knows the page only as the
// script's `kochPage` object and its functions, and no element of the page by its id: the page
// measures and fills its own elements. The page's script calls in through the entry points that
// page_bridge.cpp defines (koch_web_mouse, koch_web_key, koch_web_text) and starts `main`
// itself; cmake/web_page.cmake exports them with the runtime's string helpers.
#ifndef KOCH_GRAPHICS_WEB_PAGE_BRIDGE_H
#define KOCH_GRAPHICS_WEB_PAGE_BRIDGE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace page_bridge {

// The drawing area.

// Where the page's input goes while the drawing area is open: a mouse message of `kind` at page
// pixel (x, y) at `ms` on the page's clock; a key that is not typed as text, by the page's name
// for it; typed text, in UTF-8. Set by the window before it opens the drawing area.
struct input_handlers {
    void (*mouse)(int kind, int x, int y, double ms);
    void (*key)(const char* name);
    void (*text)(const char* text);
};
void hand_input_to(const input_handlers& handlers);

// Shows the drawing area and sends its input to the program from now on; false when the page
// has no drawing area.
bool open_window();
// The program is done with its window: input goes nowhere again.
void close_window();
// Copies 640 x 480 RGBA pixels into the canvas.
void show(const std::uint32_t* rgba);

// The page's turns.

// Gives the page a turn: returns after the next input event, or after `ms` milliseconds when
// `ms` is not negative.
void wait_event(double ms);
// The program waits for a key from now on (the page shows its control for a key), and no longer.
void key_wait_begins();
void key_wait_ends();
// Ends the wait_event under way, if any, once the page's current event is handled.
void wake();
// Gives the page a turn and returns as soon as it has had it.
void yield();
// Milliseconds on the page's steady clock.
double now_ms();

// The console box.

// Writes `size` bytes of UTF-8 into the box, as standard error when `is_error`.
void console_write(const char* text, std::size_t size, bool is_error);
// Waits for the next line typed in the box and stores it, its end of line included, in `line`;
// false at the end of input (Ctrl+D on an empty line).
bool console_read_line(std::string& line);
// The box's width in characters of its font; 0 when the page cannot tell.
int console_columns();

} // namespace page_bridge

#endif
