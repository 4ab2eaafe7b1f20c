// Read access to the layer's pages and a way to feed input into its records, for tests and
// benchmarks that drive the public operations. The program itself does not use it.
#ifndef KOCH_GRAPHICS_LAYER_ACCESS_H
#define KOCH_GRAPHICS_LAYER_ACCESS_H

#include "keys.h"
#include "page.h"

#include <cstddef>
#include <cstdint>

namespace layer_access {

int page_count();
const page& page_at(int n);                        // n in [0, page_count())
std::uint8_t pixel(int page_number, int x, int y); // 0 outside the page
int active_page();
int visual_page();
int current_x(); // the current position of moveto and lineto
int current_y();

// Key codes queued and not yet taken by getch; lets a test wait for keys with a bound.
std::size_t queued_keys();

// Input as the window would record it.
void feed_mouse(int kind, int x, int y, std::uint64_t ms);
void feed_key(keys::key k);
void feed_text(const char* s);

} // namespace layer_access

#endif
