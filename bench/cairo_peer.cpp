#include "cairo_peer.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>

namespace {

// Long paths cost cairo more per segment than short ones; a few hundred per stroke is its
// sweet spot.
const std::size_t batch = 256;

// A straightforward double-precision walk: the direction by atan2, every point by cos and sin,
// every piece of the deepest level stroked as it is found.
class curve_stroker {
public:
    curve_stroker(cairo_t* cr, const v_coord& table) : m_cr(cr), m_table(table) {}

    void walk(const coord& a, const coord& b, int level, int max_l) {
        if (level > max_l)
            return;
        if (level == max_l) {
            cairo_move_to(m_cr, a.first, a.second);
            cairo_line_to(m_cr, b.first, b.second);
            if (++m_in_path == batch) {
                cairo_stroke(m_cr);
                m_in_path = 0;
            }
            return;
        }
        if (m_table.empty())
            return;
        const double dx = b.first - a.first;
        const double dy = b.second - a.second;
        const double l = std::sqrt(dx * dx + dy * dy);
        const double ang = std::atan2(-dy, dx); // counter-clockwise on the screen
        const auto map = [&](const coord& e) {
            return coord(std::cos(e.first + ang) * e.second * l + a.first,
                         -std::sin(e.first + ang) * e.second * l + a.second);
        };
        coord c = map(m_table.front());
        for (std::size_t i = 1; i < m_table.size(); ++i) {
            const coord d = map(m_table[i]);
            walk(c, d, level + 1, max_l);
            c = d;
        }
    }

    void finish() {
        if (m_in_path != 0)
            cairo_stroke(m_cr);
        m_in_path = 0;
    }

private:
    cairo_t* m_cr;
    const v_coord& m_table;
    std::size_t m_in_path = 0;
};

} // namespace

cairo_peer::cairo_peer()
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 640, 480)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_line_width(m_cr, 1.0);
    // Square caps, so that a segment shorter than a pixel still lights one.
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

void cairo_peer::draw_curve(const v_coord& table, const coord& a, const coord& b, int max_l,
                            bool antialias) {
    cairo_set_antialias(m_cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
    curve_stroker stroker(m_cr, table);
    stroker.walk(a, b, 1, max_l);
    stroker.finish();
    cairo_surface_flush(m_surface);
}

void cairo_peer::draw_rounded(const std::vector<reference::int_line>& lines) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
    std::size_t in_path = 0;
    for (const reference::int_line& l : lines) {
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
