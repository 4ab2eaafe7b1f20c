// The drawing policy of the program: draws the segments of the deepest level, rounded up to
// whole pixels, through the graphics layer's line, and counts them for the progress line.
#ifndef KOCH_PAINTER_H
#define KOCH_PAINTER_H

#include "coord.h"
#include "graphics.h"

#include <climits>
#include <cmath>

namespace painting {

// The ceiling of v, for v in (-2^31, 2^31 - 1]. Truncating and stepping up is exact there and,
// without SSE4.1, much cheaper than a rounding call.
inline int ceil_in_range(double v) {
    const int t = static_cast<int>(v);
    return t + (static_cast<double>(t) < v);
}

// The ceiling of v as an int. Coordinates driven outside the int range by enlarging
// subdivisions saturate, and a NaN gives INT_MIN, where a plain conversion is undefined.
inline int ceil_to_int(double v) {
    if (v > -2147483648.0 && v <= 2147483647.0)
        return ceil_in_range(v);
    return v > 0 ? INT_MAX : INT_MIN;
}

// Draws one piece, its end points rounded up to whole pixels.
inline void draw_piece(const coord& u_fcoord, const coord& u_scoord) {
    const double x1 = u_fcoord.first;
    const double y1 = u_fcoord.second;
    const double x2 = u_scoord.first;
    const double y2 = u_scoord.second;
    // One test for a segment whose coordinates are all well inside the int range, as every
    // one is that a window shows: a rounded sum of magnitudes is at least each of them, and
    // a NaN fails it.
    const double magnitude = std::fabs(x1) + std::fabs(y1) + std::fabs(x2) + std::fabs(y2);
    if (magnitude < 2147483647.0)
        line(ceil_in_range(x1), ceil_in_range(y1), ceil_in_range(x2), ceil_in_range(y2));
    else
        line(ceil_to_int(x1), ceil_to_int(y1), ceil_to_int(x2), ceil_to_int(y2));
}

// Told how many pieces the painter has drawn so far, after every report_every of them, when
// set. One counter per piece and a call every few thousand keep the count's cost small.
inline void (*on_drawn)(unsigned long long drawn) = nullptr;
constexpr unsigned report_every = 4096;

} // namespace painting

class painter {
public:
    void draw(const coord& u_fcoord, const coord& u_scoord, const int n_rec, const int max_r) {
        if (n_rec != max_r)
            return;
        if (--m_until_report == 0)
            report();
        painting::draw_piece(u_fcoord, u_scoord);
    }

private:
    void report() {
        m_until_report = painting::report_every;
        m_drawn += painting::report_every;
        if (painting::on_drawn != nullptr)
            painting::on_drawn(m_drawn);
    }

    unsigned m_until_report = painting::report_every;
    unsigned long long m_drawn = 0; // pieces drawn up to the last report
};

#endif
