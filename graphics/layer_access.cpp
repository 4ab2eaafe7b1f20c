/*
 * Forwards each call to the one layer state: queries read its pages and positions, and the feed
 * functions go through the input records' own methods, so fed events follow the same rules as real
 * ones.
 */
#include "layer_access.h"

#include "state.h"

int layer_access::page_count() {
    return layer_state::page_count;
}

const page& layer_access::page_at(int n) {
    return layer().m_pages[n];
}

std::uint8_t layer_access::pixel(int page_number, int x, int y) {
    // Outside the page the answer is 0, the same as a pixel of colour 0.
    if (page_number < 0 || page_number >= page_count() || x < 0 || x >= page::width || y < 0 ||
        y >= page::height)
        return 0;
    return page_at(page_number).get(x, y);
}

int layer_access::active_page() {
    return layer().m_active.load();
}

int layer_access::visual_page() {
    return layer().m_visual.load();
}

int layer_access::current_x() {
    return layer().m_x;
}

int layer_access::current_y() {
    return layer().m_y;
}

std::size_t layer_access::queued_keys() {
    return layer().m_input.queued_keys();
}

void layer_access::feed_mouse(int kind, int x, int y, std::uint64_t ms) {
    // The caller supplies the time, so a double click needs no real delay.
    layer().m_input.mouse(kind, x, y, ms);
}

void layer_access::feed_key(keys::key k) {
    layer().m_input.key(k);
}

void layer_access::feed_text(const char* s) {
    layer().m_input.text(s);
}
