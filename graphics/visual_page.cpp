/*
 * Turns the shown page's palette indices into a flat run of colour bytes, leaving the layer's
 * state as it was.
 */
#include "visual_page.h"

#include "palette.h"
#include "state.h"

static_assert(visual_page::width == page::width && visual_page::height == page::height);

std::vector<std::uint8_t> visual_page::rgb() {
    const page& shown = layer().m_pages[layer().m_visual.load()];
    std::vector<std::uint8_t> bytes;
    bytes.reserve(width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The mask keeps the index within 0 to 15: 17 would read entry 1.
            const std::uint8_t* colour = palette::rgb[shown.get(x, y) & 15];
            bytes.insert(bytes.end(), colour, colour + 3);
        }
    return bytes;
}
