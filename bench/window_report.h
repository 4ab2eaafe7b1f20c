// The window benchmark's report: its figures as measured, printed with the targets they are held
// against.
#ifndef KOCH_BENCH_WINDOW_REPORT_H
#define KOCH_BENCH_WINDOW_REPORT_H

#include <chrono>
#include <string>
#include <vector>

namespace window_report {

// CPU and wall seconds of a child over spans of waiting, summed.
struct idle_totals {
    double cpu = 0;
    double ticks_cpu = 0; // the same from /proc/PID/stat's clock ticks, as a cross-check
    double wall = 0;
    std::vector<double> shares; // of each span

    double share() const { return cpu / wall; }
    double ticks_share() const { return ticks_cpu / wall; }
};

struct draw_times {
    std::vector<double> cpu_ms;  // the drawing thread's CPU time
    std::vector<double> wall_ms; // the draw's wall-clock time
    // The rest of the process's CPU time from sending "draw" to the answer: the window side,
    // and the clear and page hash around the draw.
    std::vector<double> rest_ms;
    std::string hash;
};

// The largest window, the page at 8 times.
constexpr int large_width = 5120;
constexpr int large_height = 3840;

// Draws of one depth in the smallest and the largest window, and the peak memory at each size.
struct sized_draws {
    int depth;
    draw_times small, large; // at 640 x 480 and at large_width x large_height
    long small_kib = 0, large_kib = 0;
};

// Everything the window benchmark measured in one run.
struct figures {
    const char* display = "";
    // Waiting for a click: spans of idle waiting, and the clicks made between them.
    std::chrono::milliseconds idle_span{0};
    int idle_spans = 0;
    int clicks = 0;
    idle_totals idle;
    std::vector<double> latency_ms, probe_latency_ms;
    // Interleaved draws at `depth` with the window open and page-only, and the peak memory of
    // a fresh draw of each.
    int depth = 0;
    int rounds = 0;
    draw_times windowed, page_only;
    long window_kib = 0, page_kib = 0;
    // Draws in the largest window against the smallest.
    std::vector<sized_draws> sized;
};

// Prints the figures, then each target as met or MISSED.
void print(const figures& f);

} // namespace window_report

#endif
