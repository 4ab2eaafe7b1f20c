// The program's own drawing path on the typical run: the real printer with the real division
// policy over the usual generator's table, and the real painter.
#ifndef KOCH_BENCH_PROGRAM_PATH_H
#define KOCH_BENCH_PROGRAM_PATH_H

#include "fractal_printer.h"
#include "painter.h"
#include "table_policy.h"
#include "typical_run.h"

#include <atomic>
#include <chrono>

namespace program_path {

// The program's division policy over a set table: the printer default-constructs its
// policies, and the real one would run the interactive capture.
typedef fract::fractal_printer<fixtures::table_policy, painter> printer;

// The painter without the count that feeds the progress line, to measure what the count costs.
struct uncounted_painter {
    void draw(const coord& u_fcoord, const coord& u_scoord, int n_rec, int max_r) {
        if (n_rec == max_r)
            painting::draw_piece(u_fcoord, u_scoord);
    }
};

// What the program's progress line does every few thousand pieces: read the clock.
inline std::atomic<long long> last_report{0};
inline void on_drawn(unsigned long long) {
    last_report.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                      std::memory_order_relaxed);
}

// One draw as the program makes it, with a fresh printer and so fresh caches, and the count
// for the progress line read as on a terminal.
inline void draw(int depth) {
    painting::on_drawn = on_drawn;
    // Each draw forms the table from the clicks afresh, as the capture does for each run.
    fixtures::table_policy::table = fixtures::table_of(fixtures::peak_clicks);
    printer p;
    p.print_fractal(fixtures::base_start, fixtures::base_end, depth);
}

// The same draw without the count.
inline void draw_uncounted(int depth) {
    fixtures::table_policy::table = fixtures::table_of(fixtures::peak_clicks);
    fract::fractal_printer<fixtures::table_policy, uncounted_painter> p;
    p.print_fractal(fixtures::base_start, fixtures::base_end, depth);
}

} // namespace program_path

#endif
