// The layer's 8 x 8 bitmap font for printable ASCII (32 to 126).
#ifndef KOCH_GRAPHICS_FONT_H
#define KOCH_GRAPHICS_FONT_H

#include <cstdint>

namespace font {

constexpr int glyph_size = 8;

// Row `row` (0 at the top) of the glyph of `c`: bit 7 is the leftmost column. Characters outside
// printable ASCII have an empty glyph.
std::uint8_t glyph_row(char c, int row);

} // namespace font

#endif
