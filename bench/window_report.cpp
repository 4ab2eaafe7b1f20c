/*
 * Reduces the samples of one finished benchmark run to a text report on stdout. print takes
 * medians, bests and worsts of the sample vectors, writes the readings section by section, then
 * derives ratios from the same samples and passes each with its verdict to check_line. A missed
 * target shows only as a word in the output; nothing is returned to the caller. The sample vectors
 * must hold at least one value.
 */
#include "window_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace window_report {

namespace {

namespace stats {

// Takes a copy because sorting reorders the samples. An even count averages the middle two: 4, 1,
// 3, 2 gives 2.5. An empty vector would make n / 2 - 1 wrap around.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The smallest sample is the one least disturbed by other load on the machine. v must not be
// empty, as the iterator is dereferenced.
double best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

double worst(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

} // namespace stats

// The caller decides met; target is only the text of the limit, so the two must be changed
// together.
void check_line(const char* what, const std::string& figure, const char* target, bool met) {
    std::printf("  %-56s %12s   %-10s %s\n", what, figure.c_str(), target, met ? "met" : "MISSED");
}

// pattern must consume exactly one double. snprintf cuts the text at 63 characters.
std::string format(const char* pattern, double v) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

} // namespace

void print(const figures& f) {
    const double latency_median = stats::median(f.latency_ms);
    const double latency_max = stats::worst(f.latency_ms);
    const double probe_median = stats::median(f.probe_latency_ms);
    // Each side's best is taken on its own, so the two may come from different rounds: 12 ms
    // against 10 ms gives 1.2.
    const double cpu_ratio = stats::best(f.windowed.cpu_ms) / stats::best(f.page_only.cpu_ms);
    const double wall_ratio = stats::best(f.windowed.wall_ms) / stats::best(f.page_only.wall_ms);

    std::printf("window measurements on DISPLAY %s; CPU time from /proc/PID/task/*/schedstat\n\n",
                f.display);
    std::printf("spin on ismouseclick(WM_LBUTTONDOWN), CPU share of one core, all threads, %d "
                "spans of %.1f s:\n  %.3f %% in all (clock ticks: %.2f %%), spans",
                f.idle_spans, std::chrono::duration<double>(f.idle_span).count(),
                100 * f.idle.share(), 100 * f.idle.ticks_share());
    for (double share : f.idle.shares)
        std::printf(" %.3f %%", 100 * share);
    std::printf("\nclick sent through XTest until seen, %d clicks, ms (median / p90 / max):\n",
                f.clicks);
    const auto latency_line = [](const char* who, const std::vector<double>& ms) {
        // The p90 index rounds down: 50 clicks read sorted[45], while 5 clicks read sorted[4], the
        // maximum itself.
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-40s %7.3f / %7.3f / %7.3f\n", who, stats::median(ms),
                    sorted[sorted.size() * 9 / 10], sorted.back());
    };
    latency_line("ismouseclick in the layer's window", f.latency_ms);
    latency_line("XNextEvent in a bare Xlib window (floor)", f.probe_latency_ms);
    std::printf("depth-%d draw, %d interleaved rounds, ms (best / median):\n", f.depth, f.rounds);
    const auto draw_line = [](const char* who, const draw_times& t) {
        std::printf("  %-12s wall %7.2f / %7.2f   drawing thread CPU %7.2f / %7.2f   rest of "
                    "the process' CPU %5.2f / %5.2f\n",
                    who, stats::best(t.wall_ms), stats::median(t.wall_ms), stats::best(t.cpu_ms),
                    stats::median(t.cpu_ms), stats::best(t.rest_ms), stats::median(t.rest_ms));
    };
    draw_line("window open", f.windowed);
    draw_line("page only", f.page_only);
    std::printf("  same page in both: %s\n", f.windowed.hash.c_str());
    std::printf("peak resident memory of a fresh depth-%d draw: window open %.1f MB, page only "
                "%.1f MB\n",
                f.depth, f.window_kib / 1024.0, f.page_kib / 1024.0);

    std::printf("draws in a %d x %d window against 640 x 480, one child resized between "
                "them, ms (best / median); window side: the CPU of the process's other threads "
                "during the draw, as a share of one core:\n",
                large_width, large_height);
    for (const sized_draws& r : f.sized) {
        // Pointers in the pairs spare copying the sample vectors into the list. The size labels
        // here and in the targets below are literals, so a change of large_width or large_height
        // must reach them too.
        for (const auto& [size, t] :
             {std::pair<const char*, const draw_times*>{"640 x 480", &r.small},
              {"5120 x 3840", &r.large}})
            std::printf("  depth %d, %-11s wall %8.2f / %8.2f   drawing thread CPU %8.2f / %8.2f   "
                        "window side %5.1f %% of a core\n",
                        r.depth, size, stats::best(t->wall_ms), stats::median(t->wall_ms),
                        stats::best(t->cpu_ms), stats::median(t->cpu_ms),
                        100 * stats::median(t->rest_ms) / stats::median(t->wall_ms));
        std::printf("  depth %d, peak resident memory: %.1f MB at 640 x 480, %.1f MB at 5120 x "
                    "3840\n",
                    r.depth, r.small_kib / 1024.0, r.large_kib / 1024.0);
    }

    std::printf("\ntargets with the window open:\n");
    // The unrounded value is compared: a share of 0.009996 prints as 1.000 % and is still met.
    check_line("spin on ismouseclick, share of one core", format("%.3f %%", 100 * f.idle.share()),
               "< 1 %", f.idle.share() < 0.01);
    // Absolute click times depend on how busy the machine and its X server are, so the targets
    // are ratios against the bare Xlib window clicked in the same run.
    const double probe_max = stats::worst(f.probe_latency_ms);
    // Median is held against median and max against max: 0.3 ms over a floor of 0.2 ms shows 1.50
    // x.
    check_line("click to ismouseclick over the Xlib floor, median",
               format("%.2f x", latency_median / probe_median), "<= 2 x",
               latency_median <= 2 * probe_median);
    check_line("click to ismouseclick over the Xlib floor, max",
               format("%.2f x", latency_max / probe_max), "<= 2 x", latency_max <= 2 * probe_max);
    check_line("depth 11 window / page-only, wall, best", format("%.3f", wall_ratio), "<= 1.2",
               wall_ratio <= 1.2);
    check_line("depth 11 window / page-only, drawing thread CPU, best", format("%.3f", cpu_ratio),
               "<= 1.2", cpu_ratio <= 1.2);
    for (const sized_draws& r : f.sized) {
        // Both draws have the same depth, so the ratio shows what the larger window costs: 42 ms
        // against 40 ms gives 1.050 and is met.
        const double ratio = stats::best(r.large.wall_ms) / stats::best(r.small.wall_ms);
        const std::string what =
            "depth " + std::to_string(r.depth) + " at 5120 x 3840 / 640 x 480, wall, best";
        check_line(what.c_str(), format("%.3f", ratio), "<= 1.1", ratio <= 1.1);
        const double cpu = stats::best(r.large.cpu_ms) / stats::best(r.small.cpu_ms);
        const std::string cpu_what = "depth " + std::to_string(r.depth) +
                                     " at 5120 x 3840 / 640 x 480, drawing thread CPU, best";
        check_line(cpu_what.c_str(), format("%.3f", cpu), "<= 1.1", cpu <= 1.1);
    }
    // Compared in KiB, so the limit is 16384 and exactly 16 MB is missed.
    check_line("peak resident memory, depth 11, window open",
               format("%.1f MB", f.window_kib / 1024.0), "< 16 MB", f.window_kib < 16 * 1024);
}

} // namespace window_report
