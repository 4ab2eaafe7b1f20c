// Times the drawing of the typical run's curve at several depths: the program's own path, a
// plain reference of the same arithmetic, the raster alone and cairo, and checks that the
// program and the reference light the same pixels. Prints ns per drawn piece and the ratios.
// The program's allocator (free lists behind operator new) serves the whole process, so the
// reference's vectors come from it too.
#include "cairo_peer.h"
#include "canvas.h"
#include "clock.h"
#include "proc_reading.h"
#include "program_path.h"
#include "typical_run.h"
#include "workload.h"

#include "graphics.h"
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

double seconds_of(const std::function<void()>& f) {
    const double t0 = bench_clock::thread_seconds();
    f();
    return bench_clock::thread_seconds() - t0;
}

// Runs this program again as `--peak-memory depth`, so the figure is a fresh process's.
long peak_rss_of_fresh_draw(int depth) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = '\0';
    const std::string command =
        std::string("'") + self + "' --peak-memory " + std::to_string(depth);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return -1;
    long kb = -1;
    if (std::fscanf(child, "%ld", &kb) != 1)
        kb = -1;
    return pclose(child) == 0 ? kb : -1;
}

struct row {
    int depth;
    long pieces;
    // ns per drawn piece, best of the repetitions
    double program, reference, floor, cairo, cairo_aa, cairo_rounded;
    double uncounted; // the program's path without the progress count
    bool same_page;
    std::uint64_t program_hash, reference_hash;
};

row measure(int depth, int reps, cairo_peer& peer) {
    const v_coord table = fixtures::table_of(fixtures::peak_clicks);
    const std::vector<reference::int_line> lines =
        reference::pieces(table, fixtures::base_start, fixtures::base_end, depth);
    row r{
        depth, static_cast<long>(lines.size()), 1e30, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30, false, 0,
        0};
    const auto best = [](double& so_far, const std::function<void()>& f) {
        so_far = std::min(so_far, seconds_of(f));
    };

    // Rounds over all of them, so that a busy moment of the machine hits them alike.
    for (int i = 0; i < reps; ++i) {
        // With and without the progress count, in turns of either order.
        for (int turn = 0; turn < 2; ++turn) {
            canvas::clear();
            if ((turn + i) % 2 == 0) {
                best(r.program, [&] { program_path::draw(depth); });
                r.program_hash = canvas::hash();
            } else {
                best(r.uncounted, [&] { program_path::draw_uncounted(depth); });
            }
        }

        canvas::clear();
        best(r.reference,
             [&] { reference::draw(table, fixtures::base_start, fixtures::base_end, depth); });
        r.reference_hash = canvas::hash();

        canvas::clear();
        best(r.floor, [&] {
            for (const reference::int_line& l : lines)
                line(l[0], l[1], l[2], l[3]);
        });

        peer.clear();
        best(r.cairo, [&] {
            peer.draw_curve(table, fixtures::base_start, fixtures::base_end, depth, false);
        });
        peer.clear();
        best(r.cairo_aa, [&] {
            peer.draw_curve(table, fixtures::base_start, fixtures::base_end, depth, true);
        });
        peer.clear();
        best(r.cairo_rounded, [&] { peer.draw_rounded(lines); });
    }
    const double per_piece = 1e9 / static_cast<double>(r.pieces);
    for (double* t : {&r.program, &r.uncounted, &r.reference, &r.floor, &r.cairo, &r.cairo_aa,
                      &r.cairo_rounded})
        *t *= per_piece;
    r.same_page = r.program_hash == r.reference_hash;
    return r;
}

// The progress line's forecast against the draw it forecasts, on this thread's CPU time: the
// meter is fed as the program feeds it, and its forecast, made from the draw's first second,
// is set against the time the whole draw took.
progress::meter* forecast_meter = nullptr;

void feed_forecast(unsigned long long drawn) {
    forecast_meter->drawn(drawn, bench_clock::thread_seconds());
}

struct forecast_figure {
    double forecast; // seconds; 0 when none was made
    double took;     // seconds
};

forecast_figure measure_forecast(int depth) {
    std::ostringstream out;
    progress::meter meter(depth, fixtures::peak_clicks.size(), out);
    forecast_meter = &meter;
    canvas::clear();
    fixtures::table_policy::table = fixtures::table_of(fixtures::peak_clicks);
    program_path::printer p;
    painting::on_drawn = feed_forecast;
    const double start = bench_clock::thread_seconds();
    meter.start(start);
    p.print_fractal(fixtures::base_start, fixtures::base_end, depth);
    const double took = bench_clock::thread_seconds() - start;
    painting::on_drawn = nullptr;
    const auto log10_forecast = meter.log10_forecast();
    return {log10_forecast ? std::pow(10.0, *log10_forecast) : 0, took};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        canvas::open();
        program_path::draw(std::atoi(argv[2]));
        std::printf("%ld\n", proc_reading::peak_rss_kib(0).value_or(-1));
        return 0;
    }
    const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;

    canvas::open();
    cairo_peer peer;
    const int depths[] = {8, 10, 11};
    std::vector<row> rows;
    for (int depth : depths) {
        const int reps = quick ? 2 : (depth <= 8 ? 60 : depth <= 10 ? 15 : 9);
        rows.push_back(measure(depth, reps, peer));
    }

    std::printf(
        "ns of CPU time per drawn piece, best of several interleaved runs\n"
        "  program    the program's printer, division policy and painter, the layer's line\n"
        "  reference  the same arithmetic without caches, a fresh vector per division\n"
        "  raster     the layer's line alone, on the reference's pieces rounded beforehand\n"
        "  cairo      pieces computed in double precision and stroked unrounded, "
        "antialiasing off\n"
        "  cairo aa   the same, antialiased\n"
        "  cairo int  cairo stroking the reference's pieces rounded beforehand, no "
        "compute\n"
        "  count      what the progress count adds to the program: program over the same "
        "path without it\n\n");
    std::printf("%5s %8s %8s %9s %7s %7s %8s %9s | %6s %6s %8s %7s %7s | %s\n", "depth", "pieces",
                "program", "reference", "raster", "cairo", "cairo aa", "cairo int", "/ref",
                "/cairo", "/cairo aa", "/raster", "count", "page");
    bool all_same = true;
    for (const row& r : rows) {
        std::printf("%5d %8ld %8.2f %9.2f %7.2f %7.2f %8.2f %9.2f | %6.3f %6.3f %8.3f %7.2f "
                    "%+6.2f%% | %s %016llx\n",
                    r.depth, r.pieces, r.program, r.reference, r.floor, r.cairo, r.cairo_aa,
                    r.cairo_rounded, r.program / r.reference, r.program / r.cairo,
                    r.program / r.cairo_aa, r.program / r.floor,
                    100 * (r.program / r.uncounted - 1), r.same_page ? "OK" : "MISMATCH",
                    static_cast<unsigned long long>(r.program_hash));
        all_same = all_same && r.same_page;
    }

    // Long enough for the forecast's second of timing to be a small part of the draw.
    const int forecast_depth = 14;
    const forecast_figure forecast = measure_forecast(forecast_depth);
    std::printf("\nforecast of a depth-%d draw, made in its first second: %.2f s; the draw took "
                "%.2f s; forecast / draw %.3f\n",
                forecast_depth, forecast.forecast, forecast.took,
                forecast.forecast / forecast.took);

    const row& deep = rows.back();
    const long peak_kb = peak_rss_of_fresh_draw(deep.depth);
    std::printf("\npeak resident memory of a fresh depth-%d draw: %.1f MB (%ld kB)\n", deep.depth,
                peak_kb / 1024.0, peak_kb);
    std::printf("\ntargets:\n");
    const auto check = [](const std::string& what, bool met) {
        std::printf("  %-50s %s\n", what.c_str(), met ? "met" : "MISSED");
    };
    for (const row& r : rows) {
        if (r.depth < 10)
            continue;
        const std::string depth = "depth " + std::to_string(r.depth) + ": ";
        check(depth + "program <= 0.2 x reference", r.program <= 0.2 * r.reference);
        check(depth + "program <= 0.17 x reference (stretch)", r.program <= 0.17 * r.reference);
        check(depth + "progress count costs <= 1 %", r.program <= 1.01 * r.uncounted);
    }
    check("depth " + std::to_string(deep.depth) + ": program <= cairo", deep.program <= deep.cairo);
    check("page identical to the reference's", all_same);
    check("forecast within 1.5 x of the draw either way",
          forecast.forecast > forecast.took / 1.5 && forecast.forecast < forecast.took * 1.5);
    check("peak resident memory < 16 MB", peak_kb > 0 && peak_kb < 16 * 1024);
    return all_same ? 0 : 1;
}
