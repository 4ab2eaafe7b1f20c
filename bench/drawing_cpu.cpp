// One program for both builds, Linux and Windows: draws the typical run's curve through the
// program's own path (engine, painter, allocator, the layer's line into a page in memory) and
// prints the drawing thread's CPU time of each draw and the page's hash, so that a script can
// set the two builds side by side on the same machine.
//   koch_drawing_cpu DEPTH DRAWS
#include "canvas.h"
#include "clock.h"
#include "program_path.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int depth = argc == 3 ? std::atoi(argv[1]) : 0;
    const int draws = argc == 3 ? std::atoi(argv[2]) : 0;
    if (depth < 1 || depth > 16 || draws < 1) {
        std::fprintf(stderr, "usage: koch_drawing_cpu DEPTH DRAWS (depth 1 to 16)\n");
        return 2;
    }
    canvas::open();
    for (int i = 0; i < draws; ++i) {
        canvas::clear();
        const double t0 = bench_clock::thread_seconds();
        program_path::draw(depth);
        std::printf("%.4f\n", bench_clock::thread_seconds() - t0);
    }
    std::printf("page %016llx\n", static_cast<unsigned long long>(canvas::hash()));
    return 0;
}
