// The page that the graphics layer's line draws into, as the benchmark sees it: opened once,
// cleared between runs and hashed to compare what two runs drew.
#ifndef KOCH_BENCH_CANVAS_H
#define KOCH_BENCH_CANVAS_H

#include <cstdint>

namespace canvas {

void open();
void clear();
// FNV-1a over the page's bytes, row by row.
std::uint64_t hash();

} // namespace canvas

#endif
