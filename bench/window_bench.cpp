// Measures the graphics layer with a real window, on the X server named by $DISPLAY (the bench
// script starts a private Xvfb): the CPU share of a loop spinning on ismouseclick, the time
// from a click sent through the server to ismouseclick seeing it, a depth-11 draw with the
// window open against the same draw page-only, and the peak memory of a depth-11 draw with the
// window open. Each figure comes from child programs, so the window is a fresh process's and
// the two layers never meet in one binary.
#include "child_process.h"
#include "clock.h"
#include "expected_texts.h"
#include "peak_sampler.h"
#include "proc_reading.h"
#include "wait_until.h"
#include "window_report.h"
#include "x_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

const char* const window_title = expected::window_title;
const char* const probe_title = "koch bench probe";
constexpr int depth = 11;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "window benchmark: %s\n", why.c_str());
    std::exit(2);
}

// A child of this benchmark that has said "open 0" and, when it has a window titled `title`,
// shows it.
class measured_child {
public:
    measured_child(x_client& x, const std::string& program, std::vector<std::string> args,
                   const char* title)
        : m_process(command(program, std::move(args))), m_sampler(m_process.pid()) {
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
    // The child's peak memory so far; the sampling ends here, before the child can be reaped.
    std::optional<long> peak_kib() {
        m_sampler.stop();
        return m_sampler.peak_kib();
    }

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

    void kill() {
        m_sampler.stop();
        m_process.kill();
    }

    void quit() {
        m_sampler.stop();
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
    peak_sampler m_sampler; // stopped before the child is reaped, declared after it to end first
    window_id m_window = 0;
};

// --- Waiting for a click ----------------------------------------------------------------------

void measure_idle(child_process& child, std::chrono::milliseconds span,
                  window_report::idle_totals& into) {
    const long long wall0 = bench_clock::monotonic_ns();
    const auto cpu0 = proc_reading::cpu_seconds(child.pid());
    const auto ticks0 = proc_reading::cpu_seconds_by_ticks(child.pid());
    std::this_thread::sleep_for(span);
    const auto cpu1 = proc_reading::cpu_seconds(child.pid());
    const auto ticks1 = proc_reading::cpu_seconds_by_ticks(child.pid());
    const double wall = 1e-9 * static_cast<double>(bench_clock::monotonic_ns() - wall0);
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
    const long long sent = bench_clock::monotonic_ns();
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

void draw_once(measured_child& child, window_report::draw_times& into) {
    const auto before = proc_reading::cpu_seconds(child.process().pid());
    std::istringstream answer(child.ask("draw"));
    const auto after = proc_reading::cpu_seconds(child.process().pid());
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

// Sets the child's window to w x h and lets it present the whole window at that size.
void resize_window(x_client& x, measured_child& child, int w, int h) {
    const auto has_size = [&] {
        const auto g = x.geometry(child.window());
        return g && g->width == w && g->height == h;
    };
    if (!x.move_resize(child.window(), w, h) || !polling::wait_until(has_size, 5s))
        fail("cannot set the window to " + std::to_string(w) + " x " + std::to_string(h));
    // Until the whole frame at the new size is presented: the child's CPU time stands still.
    const auto settled = [&] {
        const auto before = proc_reading::cpu_seconds(child.process().pid());
        std::this_thread::sleep_for(100ms);
        const auto after = proc_reading::cpu_seconds(child.process().pid());
        return before && after && *after - *before < 0.002;
    };
    std::this_thread::sleep_for(100ms);
    if (!polling::wait_until(settled, 10s))
        fail("the window did not settle after a resize");
}

// Peak resident memory in KiB of a fresh child after one draw of `draw_depth`, in a window of
// w x h when given.
long fresh_peak_kib(x_client& x, const std::string& program, const char* title,
                    int draw_depth = depth, int w = 0, int h = 0) {
    measured_child child(x, program, {"draw", std::to_string(draw_depth)}, title);
    if (w > 0)
        resize_window(x, child, w, h);
    window_report::draw_times ignored;
    draw_once(child, ignored);
    const auto kib = child.peak_kib();
    child.quit();
    if (!kib)
        fail("cannot read the peak memory of " + program);
    return *kib;
}

// --- Drawing in a large window ---------------------------------------------------------------

constexpr int large_width = window_report::large_width;
constexpr int large_height = window_report::large_height;

// One window child draws `draw_depth` at both sizes in turns, resized between them, so that a
// busy moment of the machine hits both; then fresh children give the peak memory at each size.
window_report::sized_draws draw_at_two_sizes(x_client& x, int draw_depth, int rounds) {
    window_report::sized_draws r{draw_depth, {}, {}};
    {
        measured_child child(x, KOCH_WINDOW_CHILD, {"draw", std::to_string(draw_depth)},
                             window_title);
        for (int i = 0; i < rounds; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool large = (i + turn) % 2 == 1;
                resize_window(x, child, large ? large_width : 640, large ? large_height : 480);
                draw_once(child, large ? r.large : r.small);
            }
        }
        child.quit();
    }
    r.small_kib = fresh_peak_kib(x, KOCH_WINDOW_CHILD, window_title, draw_depth, 640, 480);
    r.large_kib =
        fresh_peak_kib(x, KOCH_WINDOW_CHILD, window_title, draw_depth, large_width, large_height);
    return r;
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
    window_report::idle_totals idle;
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
        spinner.kill();
        probe.kill();
    }

    // Depth 11 with the window open against page-only: both children stay up and take turns,
    // one draw each per round, in alternating order, so a busy moment of the machine hits both.
    const int rounds = quick ? 3 : 15;
    window_report::draw_times windowed, page_only;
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

    // Depths 12 and 13 in the largest window against the smallest.
    std::vector<window_report::sized_draws> sized;
    for (int d : {12, 13})
        sized.push_back(draw_at_two_sizes(x, d, quick ? 2 : (d == 12 ? 8 : 6)));

    const long window_kib = fresh_peak_kib(x, KOCH_WINDOW_CHILD, window_title);
    const long page_kib = fresh_peak_kib(x, KOCH_PAGE_CHILD, nullptr);

    window_report::figures f;
    f.display = display;
    f.idle_span = idle_span;
    f.idle_spans = idle_spans;
    f.clicks = clicks;
    f.idle = idle;
    f.latency_ms = latency_ms;
    f.probe_latency_ms = probe_latency_ms;
    f.depth = depth;
    f.rounds = rounds;
    f.windowed = windowed;
    f.page_only = page_only;
    f.window_kib = window_kib;
    f.page_kib = page_kib;
    f.sized = sized;
    window_report::print(f);
    return 0;
}
