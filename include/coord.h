// Points and segments in window pixels (x to the right, y downward), and the two measurements
// made on them: distance and direction.
#ifndef KOCH_COORD_H
#define KOCH_COORD_H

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

namespace detail {

// The single-precision pi, widened: 3.1415927410125732, and twice it, 6.2831854820251465.
constexpr float pi_f = 3.14159265358979323846f;
constexpr double pi = pi_f;
constexpr double two_pi = 2.0 * pi;

// Truncates toward zero to a 32-bit whole number. Differences beyond the int range saturate
// and a NaN counts as 0, where a plain conversion would be undefined.
inline std::int32_t truncate_int32(float d) {
    if (d >= 2147483648.0f)
        return INT32_MAX;
    if (d > -2147483648.0f)
        return static_cast<std::int32_t>(d);
    if (d <= -2147483648.0f)
        return INT32_MIN;
    return 0;
}

// The first-quadrant angle of a vector with whole-number absolute components l and h, as the
// arc cosine of l over their single-precision length.
inline double acos_of_truncated(float l, float h) {
    // The squares are exact in extended precision; the sum is rounded to double for sqrt.
    const long double sum = static_cast<long double>(l) * l + static_cast<long double>(h) * h;
    float s = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    if (s == 0.0f)
        s = static_cast<float>(s + 0.1); // coincident: acos(0), not 0 / 0
    return std::acos(static_cast<double>(l) / static_cast<double>(s));
}

// Picks the quadrant of b seen from a by the single-precision coordinates; ties go to the
// earlier row, so a point in a's column counts as right and one in a's row as above.
inline double place_in_quadrant(double alpha, float x, float y, float x1, float y1) {
    if (x1 >= x && y >= y1)
        return alpha;
    if (x1 >= x && y1 >= y)
        return two_pi - alpha;
    if (x >= x1 && y >= y1)
        return pi - alpha;
    return pi + alpha;
}

} // namespace detail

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
inline double get_angle(const coord& a, const coord& b) {
    const float x = static_cast<float>(a.first);
    const float x1 = static_cast<float>(b.first);
    const float y = static_cast<float>(a.second);
    const float y1 = static_cast<float>(b.second);
    const float l = std::fabs(static_cast<float>(detail::truncate_int32(x - x1)));
    const float h = std::fabs(static_cast<float>(detail::truncate_int32(y - y1)));
    return detail::place_in_quadrant(detail::acos_of_truncated(l, h), x, y, x1, y1);
}

} // namespace coord_math

#endif
