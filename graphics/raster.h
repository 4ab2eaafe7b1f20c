// Drawing operations on a page. Each takes the page it draws on, so the caller picks the target.
// Everything is clipped to the page for any int coordinates.
#ifndef KOCH_GRAPHICS_RASTER_H
#define KOCH_GRAPHICS_RASTER_H

#include "page.h"

#include <cstdint>

namespace raster {

// The general form of `line` below, for any two end points.
void long_line(page& p, int x1, int y1, int x2, int y2, std::uint8_t colour);

// A solid one-pixel line, both end points included. Pixel i along the major axis (the longer
// one, x when both are equal) is offset on the minor axis by i * minor / major rounded half up.
// Nearly every line of a deep curve is a single pixel, so that case is decided here, inline.
inline void line(page& p, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 != x2 || y1 != y2)
        long_line(p, x1, y1, x2, y2, colour);
    else if (static_cast<unsigned>(x1) < static_cast<unsigned>(page::width) &&
             static_cast<unsigned>(y1) < static_cast<unsigned>(page::height))
        p.set(x1, y1, colour);
}

// The outline of a circle of the given radius around (x, y), from stangle to endangle degrees
// counter-clockwise as seen on the screen (0 points right). A span of 360 or more is a whole
// circle.
void arc(page& p, int x, int y, int stangle, int endangle, int radius, std::uint8_t colour);

// Text in the 8 x 8 font, horizontal, the first glyph's top left corner at (x, y).
void text(page& p, int x, int y, const char* s, std::uint8_t colour);

void clear(page& p);

} // namespace raster

#endif
