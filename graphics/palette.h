// The sixteen colours of the page's indices, as every platform shows them.
#ifndef KOCH_GRAPHICS_PALETTE_H
#define KOCH_GRAPHICS_PALETTE_H

#include <cstdint>

namespace palette {

// Red, green, blue of each colour index.
constexpr std::uint8_t rgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

} // namespace palette

#endif
