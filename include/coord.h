// Points and segments in window pixels (x to the right, y downward), and the two measurements
// made on them: distance and direction.
#ifndef KOCH_COORD_H
#define KOCH_COORD_H

#include "extended.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

typedef std::pair<double, double> coord; // first is x, second is y
typedef std::vector<coord> v_coord;
typedef std::pair<coord, coord> pair_coord; // first is the start point, second the end point
typedef std::vector<pair_coord> v_paircoord;

namespace coord_math {

// What the direction of a segment depends on: its coordinate differences truncated to whole
// numbers, and which of the four quadrant tests holds first. Every segment with the same key
// has the same angle.
struct direction_key {
    std::int32_t dx; // truncated x - x1, from the start point's x to the end point's
    std::int32_t dy; // truncated y - y1
    std::int32_t
        quadrant; // 0 right and above, 1 right and below, 2 left and above, 3 left and below
    bool operator==(const direction_key& o) const {
        return dx == o.dx && dy == o.dy && quadrant == o.quadrant;
    }
};

namespace detail {

// The single-precision pi, widened: 3.1415927410125732, and twice it, 6.2831854820251465.
constexpr float pi_f = 3.14159265358979323846f;
constexpr double pi = pi_f;
constexpr double two_pi = 2.0 * pi;

// The first quadrant test that holds, in this order: b right of a or in its column and above a
// or in its row (0); right or in the column and below (1); left and above or in the row (2);
// left and below (3). Ties go to the earlier test. Sub-pixel segments fall into quadrants by
// rounding noise, so the choice is looked up from the four comparisons instead of branching.
inline std::int32_t quadrant(float x, float y, float x1, float y1) {
    const unsigned right = x1 >= x;
    const unsigned left = x >= x1;
    const unsigned up = y >= y1;
    const unsigned down = y1 >= y;
    // Indexed by right | down << 1 | left << 2 | up << 3.
    static constexpr std::int8_t first_test[16] = {3, 3, 3, 1, 3, 3, 3, 1, 3, 0, 3, 0, 2, 0, 2, 0};
    return first_test[right | down << 1 | left << 2 | up << 3];
}

// x - x1 formed at extended precision and truncated toward zero. The difference is formed in
// double precision first. Rounding to nearest is monotonic and keeps whole numbers below 2^53,
// so when the rounded difference lies strictly between two whole numbers, so do the exact one
// and its extended rounding, and all three truncate alike. A whole rounded difference other than
// zero may be the rounding of a value just beside it: there the extended difference decides. A zero
// one is exact, since two floats whose sum rounds to zero sum to zero.
template <class arithmetic> std::int32_t truncated_difference(float x, float x1) {
    const double d = static_cast<double>(x) - static_cast<double>(x1);
    if (std::fabs(d) < 2147483648.0) {
        const std::int64_t t = static_cast<std::int64_t>(d);
        if (static_cast<double>(t) != d || t == 0)
            return static_cast<std::int32_t>(t);
    }
    return arithmetic::truncated_difference(x, x1);
}

} // namespace detail

// The direction key of the segment a -> b: the coordinates taken in single precision, their
// differences formed at extended precision and truncated toward zero. Always inlined into the
// division: as a call, the Windows calling convention returns the key through memory and makes
// the callee save two vector registers, which cost the Windows build several per cent of a draw.
template <class arithmetic = extended::engine>
[[gnu::always_inline]] inline direction_key direction_of(const coord& a, const coord& b) {
    const float x = static_cast<float>(a.first);
    const float x1 = static_cast<float>(b.first);
    const float y = static_cast<float>(a.second);
    const float y1 = static_cast<float>(b.second);
    // Nearly every segment of a deep level is shorter than a pixel along both axes. A float
    // difference below 1 in magnitude is the rounding of one below 1 - 2^-25, which the
    // extended difference keeps below 1, so both truncate to 0. Such differences are finite,
    // zero only for equal coordinates and of the sign of the coordinates' order, so the first
    // quadrant test that holds follows from their signs.
    const float dx = x - x1;
    const float dy = y - y1;
    if (std::fabs(dx) < 1.0f && std::fabs(dy) < 1.0f)
        return direction_key{0, 0, 2 * (dx > 0) + (dy < 0)};
    return direction_key{detail::truncated_difference<arithmetic>(x, x1),
                         detail::truncated_difference<arithmetic>(y, y1),
                         detail::quadrant(x, y, x1, y1)};
}

// The angle of a direction key, in [0, 6.2831854820251465]: the arc cosine of the horizontal
// difference over the single-precision length of the two truncated differences, placed in the
// key's quadrant.
template <class arithmetic = extended::engine> double angle_of(const direction_key& k) {
    const float l = std::fabs(static_cast<float>(k.dx));
    const float h = std::fabs(static_cast<float>(k.dy));
    // The squares are exact; their sum is rounded to extended precision, then to double for sqrt.
    float s = static_cast<float>(std::sqrt(arithmetic::sum_of_squares(l, h)));
    if (s == 0.0f)
        s = static_cast<float>(s + 0.1); // coincident: acos(0), not 0 / 0
    const double alpha = std::acos(static_cast<double>(l) / static_cast<double>(s));
    switch (k.quadrant) {
    case 0:
        return alpha;
    case 1:
        return detail::two_pi - alpha;
    case 2:
        return detail::pi - alpha;
    default:
        return detail::pi + alpha;
    }
}

// Euclidean distance between a and b, in double precision.
inline double get_len(const coord& a, const coord& b) {
    const double dx = a.first - b.first;
    const double dy = a.second - b.second;
    // Exact squares, so that every build draws the same figure.
    return std::sqrt(dx * dx + dy * dy);
}

// Direction from a to b in radians, counter-clockwise as seen on the screen (toward smaller y),
// in [0, 6.2831854820251465]. Works on single-precision coordinates and on whole-number
// differences, so sub-pixel offsets are dropped and only decide the quadrant.
template <class arithmetic = extended::engine> double get_angle(const coord& a, const coord& b) {
    return angle_of<arithmetic>(direction_of<arithmetic>(a, b));
}

} // namespace coord_math

#endif
