// The drawing policy of the program: draws the segments of the deepest level, rounded up to
// whole pixels, through the graphics layer's line.
#ifndef KOCH_PAINTER_H
#define KOCH_PAINTER_H

#include "coord.h"
#include "graphics.h"

#include <cmath>

namespace painting {

// The ceiling of v as an int. Coordinates driven outside the int range by enlarging
// subdivisions saturate, and a NaN gives INT_MIN, where a plain conversion is undefined.
inline int ceil_to_int(double v) {
    const double c = std::ceil(v);
    if (c >= 2147483647.0)
        return INT_MAX;
    if (c > -2147483648.0)
        return static_cast<int>(c);
    return INT_MIN;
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
