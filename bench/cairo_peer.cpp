#include "cairo_peer.h"

#include <cairo.h>

#include <cstddef>

namespace {
// Long paths cost cairo more per segment than short ones; a few hundred per stroke is its
// sweet spot.
const std::size_t batch = 256;
} // namespace

cairo_peer::cairo_peer()
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 640, 480)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(m_cr, 1.0);
    // Square caps, so that a segment of one pixel still lights it.
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
}

cairo_peer::~cairo_peer() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void cairo_peer::clear() {
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void cairo_peer::draw(const std::vector<workload::int_line>& lines) {
    cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
    std::size_t in_path = 0;
    for (const workload::int_line& l : lines) {
        // Pixel centres, so that integer end points land on whole pixels.
        cairo_move_to(m_cr, l[0] + 0.5, l[1] + 0.5);
        cairo_line_to(m_cr, l[2] + 0.5, l[3] + 0.5);
        if (++in_path == batch) {
            cairo_stroke(m_cr);
            in_path = 0;
        }
    }
    if (in_path != 0)
        cairo_stroke(m_cr);
    cairo_surface_flush(m_surface);
}
