// The page's side of the web platform, in the script of the page the program runs in
// (koch_page.html): the canvas, the console box and the wait for the next input event.
#ifndef KOCH_GRAPHICS_WEB_PAGE_BRIDGE_H
#define KOCH_GRAPHICS_WEB_PAGE_BRIDGE_H

#include <cstdint>

namespace page_bridge {

// Shows the drawing area and sends its input to the program from now on; false when the page
// has no drawing area.
bool open_window();
// The program is done with its window: input goes nowhere again.
void close_window();
// Copies 640 x 480 RGBA pixels into the canvas.
void show(const std::uint32_t* rgba);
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

} // namespace page_bridge

#endif
