/*
 * Converts the shown page to RGBA through a table built at compile time, then hands the whole
 * frame over.
 */
#include "presenter.h"

#include "page_bridge.h"
#include "palette.h"
#include "state.h"

#include <cstdint>

namespace {

// The colours as RGBA words in the canvas's byte order (wasm is little-endian: R first).
struct rgba_palette {
    std::uint32_t word[16];
    constexpr rgba_palette() : word() {
        // Alpha is always opaque: red 1, green 2, blue 3 become 0xff030201.
        for (int i = 0; i < 16; ++i)
            word[i] = palette::rgb[i][0] | palette::rgb[i][1] << 8 | palette::rgb[i][2] << 16 |
                      0xff000000u;
    }
};
constexpr rgba_palette colours;

std::uint32_t frame[page::width * page::height];

} // namespace

void presenter::if_changed() {
    layer_state& s = layer();
    // With no window open the exchange is not reached, so a pending change keeps its flag.
    if (!s.m_open || !s.m_pages_changed.exchange(false))
        return;
    const page& p = s.m_pages[s.m_visual.load()];
    const std::atomic<std::uint8_t>* source = p.row_major();
    for (int i = 0; i < page::width * page::height; ++i)
        frame[i] = colours.word[source[i].load(std::memory_order_relaxed) & 15];
    page_bridge::show(frame);
}
