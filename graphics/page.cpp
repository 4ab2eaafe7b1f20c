/*
 * Fills pixel by pixel without a lock, so a concurrent reader can see a partly filled page.
 */
#include "page.h"

void page::fill(std::uint8_t colour) {
    for (auto& p : m_pixels)
        p.store(colour, std::memory_order_relaxed);
}
