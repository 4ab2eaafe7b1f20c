// The program's own drawing path on the typical run's workload: the real printer with the real
// division policy over the workload's table, and the real painter.
#ifndef KOCH_BENCH_PROGRAM_PATH_H
#define KOCH_BENCH_PROGRAM_PATH_H

#include "workload.h"

#include "fractal_printer.h"
#include "painter.h"
#include "usr_div_policy.h"

namespace program_path {

// The program's division policy over the workload's table: the printer default-constructs
// its policies, and the real one would run the interactive capture.
struct workload_policy {
    workload_policy() : m_policy(workload::generator_table()) {}
    const v_paircoord div_l(const coord& u_fcoord, const coord& u_scoord, int n_rec, int max_l) {
        return m_policy.div_l(u_fcoord, u_scoord, n_rec, max_l);
    }
    u_div_policy m_policy;
};

typedef fract::fractal_printer<workload_policy, painter> printer;

// One draw as the program makes it, with a fresh printer and so fresh caches.
inline void draw(int depth) {
    printer p;
    p.print_fractal(workload::base_start, workload::base_end, depth);
}

} // namespace program_path

#endif
