// Draws the typical run's curve at depths 10, 12 and 13 into the page in memory, several times
// each, and prints for each depth the best time of a draw and a hash of the page it left. Built
// both natively and for the browser, so that the two figures compare the same code on the same
// curve.
#include "canvas.h"
#include "program_path.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

double milliseconds_of_draw(int depth) {
    const auto t0 = std::chrono::steady_clock::now();
    program_path::draw(depth);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main() {
    canvas::open();
    const struct {
        int depth;
        int reps;
    } runs[] = {{10, 15}, {12, 5}, {13, 3}};
    for (const auto& run : runs) {
        double best = 1e30;
        std::uint64_t hash = 0;
        for (int i = 0; i < run.reps; ++i) {
            canvas::clear();
            best = std::min(best, milliseconds_of_draw(run.depth));
            hash = canvas::hash();
        }
        std::printf("depth %d ms %.3f page %016llx\n", run.depth, best,
                    static_cast<unsigned long long>(hash));
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
