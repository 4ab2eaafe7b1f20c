// The workload of the typical run (its base segment and generator are the tests' fixtures):
// a plain walk of the same arithmetic that the benchmark compares the program's engine against.
#ifndef KOCH_BENCH_WORKLOAD_H
#define KOCH_BENCH_WORKLOAD_H

#include "coord.h"

#include <array>
#include <vector>

namespace reference {

// A piece of the curve rounded to whole pixels: x0, y0, x1, y1.
typedef std::array<int, 4> int_line;

// The walk without caches: get_len, get_angle, cos and sin for every division and point, a
// fresh vector per division. Segments of the deepest level go to ::line, ceil'd as the painter
// does.
void draw(const v_coord& table, const coord& a, const coord& b, int max_l);

// The same walk, collecting the ceil'd segments instead of drawing them.
std::vector<int_line> pieces(const v_coord& table, const coord& a, const coord& b, int max_l);

} // namespace reference

#endif
