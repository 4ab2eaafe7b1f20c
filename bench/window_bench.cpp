// Measures the graphics layer with a real window, on the X server named by $DISPLAY (the bench
// script starts a private Xvfb): the CPU share of a loop spinning on ismouseclick, the time
// from a click sent through the server to ismouseclick seeing it, a depth-11 draw with the
// window open against the same draw page-only, and the peak memory of a depth-11 draw with the
// window open. Each figure comes from child programs, so the window is a fresh process's and
// the two layers never meet in one binary.
#include "child_process.h"
#include "wait_until.h"
#include "x_client.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using process_support::child_process;
using x_support::window_id;
using x_support::x_client;

const char* const window_title = "Windows BGI";
const char* const probe_title = "koch bench probe";
constexpr int depth = 11;

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "window benchmark: %s\n", why.c_str());
    std::exit(2);
}

namespace proc_stats {

// CPU time of every thread of `pid` in seconds, from the scheduler's nanosecond counts in
// /proc/PID/task/*/schedstat; /proc/PID/stat only counts whole clock ticks of 10 ms, too coarse
// for a share under 1% over a few seconds. Threads that ended before the call do not count, so
// callers read it while the process's threads all run.
std::optional<double> cpu_seconds(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error)
        return std::nullopt;
    double total = 0;
    for (const auto& task : tasks) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long on_cpu_ns = 0;
        if (schedstat >> on_cpu_ns)
            total += 1e-9 * static_cast<double>(on_cpu_ns);
    }
    return total;
}

} // namespace proc_stats

namespace stats {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

double worst(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

} // namespace stats

// A child of this benchmark that has said "open 0" and, when it has a window titled `title`,
// shows it.
class measured_child {
public:
    measured_child(x_client& x, const std::string& program, std::vector<std::string> args,
                   const char* title)
        : m_process(command(program, std::move(args))) {
        if (!m_process.started())
            fail("cannot start " + program + ": " + m_process.error());
        if (!m_process.wait_for_output("open 0\n", 10s))
            fail(program + " did not open its layer: " + m_process.stdout_text() +
                 m_process.stderr_text());
        if (title != nullptr) {
            m_window = x.find_window(title, 10s, m_process.pid());
            if (m_window == 0 || !polling::wait_until([&] { return x.is_viewable(m_window); }, 5s))
                fail("the window of " + program + " did not show");
        }
    }

    child_process& process() { return m_process; }
    window_id window() const { return m_window; }

    // Sends a command and returns the next line the child prints after it.
    std::string ask(const std::string& command_line) {
        const std::size_t from = m_process.stdout_text().size();
        if (!m_process.write_stdin(command_line + "\n"))
            fail("the child stopped reading its commands");
        return next_line(from, 30s);
    }

    // The first whole line from byte `from` of the child's output on.
    std::string next_line(std::size_t from, std::chrono::milliseconds timeout) {
        if (!m_process.wait_for_output("\n", timeout, from))
            fail("no answer from the child: " + m_process.stderr_text());
        const std::string text = m_process.stdout_text();
        return text.substr(from, text.find('\n', from) - from);
    }

    void quit() {
        m_process.write_stdin("quit\n");
        if (!m_process.wait_for_exit(5s))
            m_process.kill();
    }

private:
    static std::vector<std::string> command(const std::string& program,
                                            std::vector<std::string> args) {
        args.insert(args.begin(), program);
        return args;
    }

    child_process m_process;
    window_id m_window = 0;
};

// --- Waiting for a click ----------------------------------------------------------------------

// CPU and wall seconds of a child over spans of waiting, summed.
struct idle_totals {
    double cpu = 0;
    double ticks_cpu = 0; // the same from /proc/PID/stat's clock ticks, as a cross-check
    double wall = 0;
    std::vector<double> shares; // of each span

    double share() const { return cpu / wall; }
    double ticks_share() const { return ticks_cpu / wall; }
};

void measure_idle(child_process& child, std::chrono::milliseconds span, idle_totals& into) {
    const long long wall0 = monotonic_ns();
    const auto cpu0 = proc_stats::cpu_seconds(child.pid());
    const auto ticks0 = child.cpu_seconds();
    std::this_thread::sleep_for(span);
    const auto cpu1 = proc_stats::cpu_seconds(child.pid());
    const auto ticks1 = child.cpu_seconds();
    const double wall = 1e-9 * static_cast<double>(monotonic_ns() - wall0);
    if (!cpu0 || !cpu1 || !ticks0 || !ticks1)
        fail("cannot read the spinning child's CPU time");
    into.cpu += *cpu1 - *cpu0;
    into.ticks_cpu += *ticks1 - *ticks0;
    into.wall += wall;
    into.shares.push_back((*cpu1 - *cpu0) / wall);
}

// Clicks `child`'s window at (px, py) and returns the time in ms from sending the press to the
// child printing that it saw it.
double click_latency_ms(x_client& x, measured_child& child, int px, int py) {
    // The pointer goes there first, so that only the press is timed and the child is back in
    // its wait when it comes.
    if (!x.move(child.window(), px, py))
        fail("cannot move the pointer over a window");
    std::this_thread::sleep_for(30ms);
    const std::size_t from = child.process().stdout_text().size();
    const long long sent = monotonic_ns();
    if (!x.press(1))
        fail("XTest press failed");
    x.sync();
    x.release(1);
    x.sync();
    std::istringstream seen_line(child.next_line(from, 2s));
    std::string word;
    long long seen = 0;
    int cx = -1, cy = -1;
    if (!(seen_line >> word >> seen >> cx >> cy) || word != "click")
        fail("unexpected output from a clicked child: " + seen_line.str());
    if (cx != px || cy != py)
        fail("the click was seen at (" + std::to_string(cx) + ", " + std::to_string(cy) +
             "), not where it was sent");
    return 1e-6 * static_cast<double>(seen - sent);
}

// Click i lands at one of 20 points at least 100 pixels apart, so that no press is taken for
// the second half of a double click; the probe's window is smaller.
void click_point(int i, int width, int height, int& px, int& py) {
    px = 20 + (width - 40) * (i % 5) / 4;
    py = 20 + (height - 40) * ((i / 5) % 4) / 3;
}

// --- Drawing with the window open -------------------------------------------------------------

struct draw_times {
    std::vector<double> cpu_ms;  // the drawing thread's CPU time
    std::vector<double> wall_ms; // the draw's wall-clock time
    // The rest of the process's CPU time from sending "draw" to the answer: the window side,
    // and the clear and page hash around the draw.
    std::vector<double> rest_ms;
    std::string hash;
};

void draw_once(measured_child& child, draw_times& into) {
    const auto before = proc_stats::cpu_seconds(child.process().pid());
    std::istringstream answer(child.ask("draw"));
    const auto after = proc_stats::cpu_seconds(child.process().pid());
    std::string word, hash;
    long long cpu_ns = 0, wall_ns = 0;
    if (!(answer >> word >> cpu_ns >> wall_ns >> hash) || word != "drew")
        fail("unexpected answer to draw: " + answer.str());
    into.cpu_ms.push_back(1e-6 * static_cast<double>(cpu_ns));
    into.wall_ms.push_back(1e-6 * static_cast<double>(wall_ns));
    if (before && after)
        into.rest_ms.push_back(
            std::max(0.0, 1e3 * (*after - *before) - 1e-6 * static_cast<double>(cpu_ns)));
    if (!into.hash.empty() && into.hash != hash)
        fail("two draws of the same curve gave different pages");
    into.hash = hash;
}

// Peak resident memory in KiB of a fresh child after one draw.
long fresh_peak_kib(x_client& x, const std::string& program, const char* title) {
    measured_child child(x, program, {"draw", std::to_string(depth)}, title);
    draw_times ignored;
    draw_once(child, ignored);
    const auto kib = child.process().peak_rss_kib();
    child.quit();
    if (!kib)
        fail("cannot read the peak memory of " + program);
    return *kib;
}

void check_line(const char* what, const std::string& figure, const char* target, bool met) {
    std::printf("  %-56s %12s   %-10s %s\n", what, figure.c_str(), target, met ? "met" : "MISSED");
}

std::string format(const char* pattern, double v) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr)
        fail("no DISPLAY; run it through scripts/bench.sh, which starts a private Xvfb");

    // Connected before any child starts, so the server stays up between them.
    x_client x;
    if (!x.ok())
        fail(std::string("cannot open display ") + display);

    // Waiting for a click: spans of idle waiting with batches of clicks between them, so that
    // a loop that has seen clicks is measured too. Each click on the layer's window is paired
    // with one on the bare Xlib probe, the floor of the same path through the server.
    const auto idle_span = quick ? 1000ms : 2000ms;
    const int idle_spans = 3;
    const int clicks = quick ? 6 : 20;
    idle_totals idle;
    std::vector<double> latency_ms, probe_latency_ms;
    {
        measured_child spinner(x, KOCH_WINDOW_CHILD, {"spin"}, window_title);
        measured_child probe(x, KOCH_X_PROBE, {}, probe_title);
        const auto park = [&] {
            x.move(x.root(), 1270, 1014);       // off both windows
            std::this_thread::sleep_for(300ms); // past the window's presentations
        };
        park();
        for (int span = 0; span < idle_spans; ++span) {
            measure_idle(spinner.process(), idle_span, idle);
            if (span + 1 == idle_spans)
                break;
            for (int i = span * clicks / 2; i < (span + 1) * clicks / 2; ++i) {
                int px = 0, py = 0;
                click_point(i, 640, 480, px, py);
                latency_ms.push_back(click_latency_ms(x, spinner, px, py));
                click_point(i, 200, 200, px, py);
                probe_latency_ms.push_back(click_latency_ms(x, probe, px, py));
                std::this_thread::sleep_for(50ms);
            }
            park();
        }
        spinner.process().kill();
        probe.process().kill();
    }

    // Depth 11 with the window open against page-only: both children stay up and take turns,
    // one draw each per round, in alternating order, so a busy moment of the machine hits both.
    const int rounds = quick ? 3 : 15;
    draw_times windowed, page_only;
    {
        measured_child window_child(x, KOCH_WINDOW_CHILD, {"draw", std::to_string(depth)},
                                    window_title);
        measured_child page_child(x, KOCH_PAGE_CHILD, {"draw", std::to_string(depth)}, nullptr);
        for (int i = 0; i < rounds; ++i) {
            if (i % 2 == 0) {
                draw_once(window_child, windowed);
                draw_once(page_child, page_only);
            } else {
                draw_once(page_child, page_only);
                draw_once(window_child, windowed);
            }
            // Lets the window present the finished page and fall idle, as between two of the
            // program's drawings.
            std::this_thread::sleep_for(50ms);
        }
        window_child.quit();
        page_child.quit();
    }
    if (windowed.hash != page_only.hash)
        fail("the window build and the page-only build drew different pages");

    const long window_kib = fresh_peak_kib(x, KOCH_WINDOW_CHILD, window_title);
    const long page_kib = fresh_peak_kib(x, KOCH_PAGE_CHILD, nullptr);

    const double latency_median = stats::median(latency_ms);
    const double latency_max = stats::worst(latency_ms);
    const double probe_median = stats::median(probe_latency_ms);
    const double cpu_ratio = stats::best(windowed.cpu_ms) / stats::best(page_only.cpu_ms);
    const double wall_ratio = stats::best(windowed.wall_ms) / stats::best(page_only.wall_ms);

    std::printf("window measurements on DISPLAY %s; CPU time from /proc/PID/task/*/schedstat\n\n",
                display);
    std::printf("spin on ismouseclick(WM_LBUTTONDOWN), CPU share of one core, all threads, %d "
                "spans of %.1f s:\n  %.3f %% in all (clock ticks: %.2f %%), spans",
                idle_spans, std::chrono::duration<double>(idle_span).count(), 100 * idle.share(),
                100 * idle.ticks_share());
    for (double share : idle.shares)
        std::printf(" %.3f %%", 100 * share);
    std::printf("\nclick sent through XTest until seen, %d clicks, ms (median / p90 / max):\n",
                clicks);
    const auto latency_line = [](const char* who, const std::vector<double>& ms) {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-40s %7.3f / %7.3f / %7.3f\n", who, stats::median(ms),
                    sorted[sorted.size() * 9 / 10], sorted.back());
    };
    latency_line("ismouseclick in the layer's window", latency_ms);
    latency_line("XNextEvent in a bare Xlib window (floor)", probe_latency_ms);
    std::printf("depth-%d draw, %d interleaved rounds, ms (best / median):\n", depth, rounds);
    const auto draw_line = [](const char* who, const draw_times& t) {
        std::printf("  %-12s wall %7.2f / %7.2f   drawing thread CPU %7.2f / %7.2f   rest of "
                    "the process' CPU %5.2f / %5.2f\n",
                    who, stats::best(t.wall_ms), stats::median(t.wall_ms), stats::best(t.cpu_ms),
                    stats::median(t.cpu_ms), stats::best(t.rest_ms), stats::median(t.rest_ms));
    };
    draw_line("window open", windowed);
    draw_line("page only", page_only);
    std::printf("  same page in both: %s\n", windowed.hash.c_str());
    std::printf("peak resident memory of a fresh depth-%d draw: window open %.1f MB, page only "
                "%.1f MB\n",
                depth, window_kib / 1024.0, page_kib / 1024.0);

    std::printf("\ntargets with the window open:\n");
    check_line("spin on ismouseclick, share of one core", format("%.3f %%", 100 * idle.share()),
               "< 1 %", idle.share() < 0.01);
    // Absolute click times depend on how busy the machine and its X server are, so the targets
    // are ratios against the bare Xlib window clicked in the same run.
    const double probe_max = stats::worst(probe_latency_ms);
    check_line("click to ismouseclick over the Xlib floor, median",
               format("%.2f x", latency_median / probe_median), "<= 2 x",
               latency_median <= 2 * probe_median);
    check_line("click to ismouseclick over the Xlib floor, max",
               format("%.2f x", latency_max / probe_max), "<= 2 x", latency_max <= 2 * probe_max);
    check_line("depth 11 window / page-only, wall, best", format("%.3f", wall_ratio), "<= 1.2",
               wall_ratio <= 1.2);
    check_line("depth 11 window / page-only, drawing thread CPU, best", format("%.3f", cpu_ratio),
               "<= 1.2", cpu_ratio <= 1.2);
    check_line("peak resident memory, depth 11, window open",
               format("%.1f MB", window_kib / 1024.0), "< 16 MB", window_kib < 16 * 1024);
    return 0;
}
