/*
 * Reads the layer's pages, page numbers and current position straight from the shared state, and
 * passes input to the same records that the window fills.
 */
#include "inspect.h"

#include "state.h"

int inspect::page_count() {
    return layer_state::page_count;
}

const page& inspect::page_at(int n) {
    // Unchecked: n must lie in [0, page_count()).
    return layer().m_pages[n];
}

std::uint8_t inspect::pixel(int page_number, int x, int y) {
    // page::get does not clip: x = 640 in row 0 would read pixel (0, 1).
    if (page_number < 0 || page_number >= page_count() || x < 0 || x >= page::width || y < 0 ||
        y >= page::height)
        return 0;
    return page_at(page_number).get(x, y);
}

int inspect::active_page() {
    return layer().m_active.load();
}

int inspect::visual_page() {
    return layer().m_visual.load();
}

int inspect::current_x() {
    return layer().m_x;
}

int inspect::current_y() {
    return layer().m_y;
}

std::size_t inspect::queued_keys() {
    return layer().m_input.queued_keys();
}

void inspect::feed_mouse(int kind, int x, int y, std::uint64_t ms) {
    layer().m_input.mouse(kind, x, y, ms);
}

void inspect::feed_key(keys::key k) {
    layer().m_input.key(k);
}

void inspect::feed_text(const char* s) {
    layer().m_input.text(s);
}
