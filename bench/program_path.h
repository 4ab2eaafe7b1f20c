// The program's own drawing path on the typical run: the real printer with the real division
// policy over the usual generator's table, and the real painter.
#ifndef KOCH_BENCH_PROGRAM_PATH_H
#define KOCH_BENCH_PROGRAM_PATH_H

#include "fixtures.h"
#include "fractal_printer.h"
#include "painter.h"

namespace program_path {

// The program's division policy over a set table: the printer default-constructs its
// policies, and the real one would run the interactive capture.
typedef fract::fractal_printer<fixtures::table_policy, painter> printer;

// One draw as the program makes it, with a fresh printer and so fresh caches.
inline void draw(int depth) {
    // Each draw forms the table from the clicks afresh, as the capture does for each run.
    fixtures::table_policy::table = fixtures::table_of(fixtures::peak_clicks);
    printer p;
    p.print_fractal(fixtures::base_start, fixtures::base_end, depth);
}

} // namespace program_path

#endif
