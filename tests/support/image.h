// A window's pixels as read back from the X server, and the page it shows compared with the page
// a test expects.
#pragma once

#include "page_compare.h"

#include <cstdint>
#include <vector>

namespace x_support {

// Pixels of a window, row by row, each 0xRRGGBB.
struct image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;

    bool empty() const { return rgb.empty(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Colour at (x, y); 0 (black) outside the image.
    std::uint32_t at(int x, int y) const;
    // Pixels of exactly `colour` in the rectangle, clipped to the image.
    long count(std::uint32_t colour, int x, int y, int w, int h) const;
    long count(std::uint32_t colour) const { return count(colour, 0, 0, width, height); }
    // Pixels that are not black in the rectangle, clipped to the image.
    long count_lit(int x, int y, int w, int h) const;
    bool is_lit(int x, int y) const { return at(x, y) != 0; }
};

// Where the page stands in a window: each page pixel a `scale` x `scale` block from (left, top).
struct page_placement {
    int scale = 1;
    int left = 0;
    int top = 0;
};

// The page that `shot` shows, lit where a block's top left pixel is not black; dark where the
// capture does not reach.
page_compare::lit_at page_in(const image& shot, const page_placement& at = {});

// Compares the page that `shot` shows, lit where a block's top left pixel is not black, with
// `expected` over the page rows [first_row, first_row + rows). A capture too small to hold the
// page differs everywhere.
page_compare::difference compare_page(const image& shot, const page_compare::lit_at& expected,
                                      const page_placement& at = {}, int first_row = 0,
                                      int rows = page_compare::height);

} // namespace x_support
