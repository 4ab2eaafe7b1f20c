// The drawing policy of the program: draws the segments of the deepest level, rounded up to
// whole pixels, through the graphics layer's line.
#ifndef KOCH_PAINTER_H
#define KOCH_PAINTER_H

#include "coord.h"
#include "graphics.h"

#include <climits>
#include <cmath>

namespace painting {

// The ceiling of v as an int. Coordinates driven outside the int range by enlarging
// subdivisions saturate, and a NaN gives INT_MIN, where a plain conversion is undefined.
// Truncating and stepping up is exact in the int range and, without SSE4.1, much cheaper than
// a rounding call.
inline int ceil_to_int(double v) {
    if (std::fabs(v) <= 2147483647.0 || (v > -2147483648.0 && v <= 2147483647.0)) {
        const int t = static_cast<int>(v);
        return t + (static_cast<double>(t) < v);
    }
    return v > 0 ? INT_MAX : INT_MIN;
}

} // namespace painting

class painter {
public:
    void draw(const coord& u_fcoord, const coord& u_scoord, const int n_rec, const int max_r) {
        if (n_rec != max_r)
            return;
        line(painting::ceil_to_int(u_fcoord.first), painting::ceil_to_int(u_fcoord.second),
             painting::ceil_to_int(u_scoord.first), painting::ceil_to_int(u_scoord.second));
    }
};

#endif
