// The page that the window shows, read by the program as colours: what it saves of a finished
// picture. Kept out of graphics.h, which offers only the classic calls.
#ifndef KOCH_GRAPHICS_VISUAL_PAGE_H
#define KOCH_GRAPHICS_VISUAL_PAGE_H

#include <cstdint>
#include <vector>

namespace visual_page {

constexpr int width = 640;
constexpr int height = 480;

// Red, green and blue bytes of each pixel of the visual page, row by row from the top left, in
// the colours that every platform shows: width * height * 3 bytes.
std::vector<std::uint8_t> rgb();

} // namespace visual_page

#endif
