/*
 * Scans two pages in reading order, gathers their differing pixels into one record, and turns that
 * record into a sentence for failure messages.
 */
#include "page_compare.h"

#include <algorithm>

namespace page_compare {

difference compare(const lit_at& actual, const lit_at& expected, int top, int rows) {
    difference d;
    // Top -5 with 15 rows visits rows 0 to 9, so neither callback is asked for a row off the page.
    for (int y = std::max(top, 0); y < std::min(top + rows, height); ++y) {
        for (int x = 0; x < width; ++x) {
            if (actual(x, y) == expected(x, y))
                continue;
            if (d.pixels++ == 0) {
                d.first_x = d.left = d.right = x;
                d.first_y = d.top = d.bottom = y;
            }
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            // Rows only ascend, so the latest differing row is the bottom, and top stays as first
            // set.
            d.bottom = y;
        }
    }
    return d;
}

std::ostream& operator<<(std::ostream& os, const difference& d) {
    if (d.none())
        return os << "no pixel differs";
    return os << d.pixels << (d.pixels == 1 ? " pixel differs" : " pixels differ")
              << ", the first at (" << d.first_x << ", " << d.first_y << "), all within (" << d.left
              << ", " << d.top << ")-(" << d.right << ", " << d.bottom << ")";
}

} // namespace page_compare
