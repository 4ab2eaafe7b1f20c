// One comparison of a drawn page against the page a test expects, pixel for pixel, lit or dark.
// It reports how many pixels differ and where, so that a failure points at the place. Needs no
// X server: the pixels come from whatever the test reads (a window's capture, a headless page).
#pragma once

#include <functional>
#include <ostream>

namespace page_compare {

inline constexpr int width = 640;
inline constexpr int height = 480;

// Whether the pixel at (x, y) of a 640 x 480 page is lit.
using lit_at = std::function<bool(int x, int y)>;

struct difference {
    long pixels = 0;
    // The first differing pixel in reading order, and the box around all of them (inclusive).
    int first_x = -1, first_y = -1;
    int left = -1, top = -1, right = -1, bottom = -1;

    bool none() const { return pixels == 0; }
};

// Compares the rows [top, top + rows) of the two pages, clipped to the page.
difference compare(const lit_at& actual, const lit_at& expected, int top = 0, int rows = height);

// "12 pixels differ, the first at (10, 3), all within (10, 3)-(17, 5)", or "no pixel differs".
std::ostream& operator<<(std::ostream& os, const difference& d);

} // namespace page_compare
