// koch_soak: runs random whole sessions of the real program, several at a time, each on a private
// X server of its own, and prints a table of endings, counts per build and screen depth, and for
// every failing session its seed and the command that replays it.
//
//   koch_soak --sessions N --seed S --jobs J --release PROGRAM --asan PROGRAM --tsan PROGRAM
//
// Session k of a run has seed S + k, so `--sessions 1 --seed S+k` plays it again, step by step.
// `--seeds S1,S2,...` in place of `--sessions N --seed S` plays the sessions of those seeds.
// SIGUSR1 ends a run early: the sessions under way finish and the tables count those that ran.
// `koch_soak --sessions N --seed S --plans` prints the sessions' plans and runs none.
#include "drawn_page.h"
#include "expected_texts.h"
#include "session_plan.h"
#include "session_run.h"

#include "graphics.h"
#include "layer_access.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set by SIGUSR1: no more sessions start, those under way finish and the tables count what ran.
volatile std::sig_atomic_t stop_requested = 0;
void request_stop(int) {
    stop_requested = 1;
}

// The pixels that a window text lights on the page, drawn by the layer's own font.
std::vector<bool> text_pixels(const expected::window_text& t) {
    return fixtures::drawn_page([&] { outtextxy(expected::text_x, t.y, t.text); });
}

struct options {
    long sessions = 1000;
    unsigned long long seed = 1;
    std::vector<unsigned long long> seeds; // --seeds: these sessions, in place of seed + k
    int jobs = 3;
    bool plans_only = false; // print the sessions' plans and run none
    soak::platform where = soak::platform::linux;
    soak::settings settings;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "koch_soak: %s\nusage: koch_soak --sessions N --seed S --jobs J --release "
                 "PROGRAM --asan PROGRAM --tsan PROGRAM\n"
                 "       koch_soak --sessions N --seed S --platform wine --wine-loader WINE "
                 "--windows-exe KOCH.EXE --wine-display :D\n"
                 "       (--seeds S1,S2,... in place of --sessions and --seed; --plans: print "
                 "the sessions' plans and run none)\n",
                 why);
    return 2;
}

bool parse(int argc, char** argv, options& o) {
    if (argc > 1 && std::string(argv[argc - 1]) == "--plans") {
        o.plans_only = true;
        --argc;
    }
    bool counted = false; // --sessions or --seed, which --seeds replaces
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        counted = counted || name == "--sessions" || name == "--seed";
        if (name == "--platform" && (value == "linux" || value == "wine")) {
            o.where = value == "wine" ? soak::platform::wine : soak::platform::linux;
            continue;
        }
        if (name == "--wine-loader" || name == "--windows-exe" || name == "--wine-display") {
            (name == "--wine-loader"   ? o.settings.wine_loader
             : name == "--windows-exe" ? o.settings.windows_exe
                                       : o.settings.wine_display) = value;
            continue;
        }
        char* end = nullptr;
        if (name == "--seeds") { // S1,S2,...: numbers, none left out
            const char* at = value.c_str();
            do {
                o.seeds.push_back(std::strtoull(at, &end, 10));
                if (end == at || (*end && *end != ','))
                    return false;
                at = end + 1;
            } while (*end == ',');
            o.sessions = long(o.seeds.size());
            continue;
        }
        if (name == "--sessions")
            o.sessions = std::strtol(value.c_str(), &end, 10);
        else if (name == "--seed")
            o.seed = std::strtoull(value.c_str(), &end, 10);
        else if (name == "--jobs")
            o.jobs = int(std::strtol(value.c_str(), &end, 10));
        else if (name == "--release")
            o.settings.program[int(soak::build_kind::release)] = value;
        else if (name == "--asan")
            o.settings.program[int(soak::build_kind::asan)] = value;
        else if (name == "--tsan")
            o.settings.program[int(soak::build_kind::tsan)] = value;
        else
            return false;
        if (end && *end)
            return false;
    }
    if (argc % 2 == 0 || o.sessions < 1 || o.jobs < 1 || (counted && !o.seeds.empty()))
        return false;
    if (o.plans_only)
        return true;
    if (o.where == soak::platform::wine)
        return !o.settings.wine_loader.empty() && !o.settings.windows_exe.empty() &&
               !o.settings.wine_display.empty();
    for (const std::string& program : o.settings.program)
        if (program.empty())
            return false;
    return true;
}

unsigned long long seed_of(const options& o, long k) {
    return o.seeds.empty() ? o.seed + (unsigned long long)k : o.seeds[std::size_t(k)];
}

struct result {
    soak::plan plan;
    soak::outcome outcome;
};

void print_tables(const std::vector<result>& results, double seconds, int jobs,
                  soak::platform where) {
    std::printf("\n%-20s %9s %8s %8s   (%s)\n", "ending", "sessions", "passed", "failed",
                soak::name(where));
    for (const soak::ending e : soak::endings_of(where)) {
        long n = 0, failed = 0;
        for (const result& r : results)
            if (r.plan.end == e) {
                ++n;
                failed += !r.outcome.passed;
            }
        std::printf("%-20s %9ld %8ld %8ld\n", soak::name(e), n, n - failed, failed);
    }
    const int depths[] = {16, 24, 30};
    if (where == soak::platform::wine) {
        long own = 0;
        double total = 0;
        for (const result& r : results) {
            own += r.plan.own_console;
            total += r.outcome.seconds;
        }
        std::printf("\n%ld in a console of their own, %zu on pipes; %.1f s a session\n", own,
                    results.size() - std::size_t(own),
                    results.empty() ? 0.0 : total / double(results.size()));
    } else {
        std::printf("\n%-12s %16s %16s %16s %22s %10s\n", "build", "16-bit", "24-bit", "30-bit",
                    "with / without openbox", "mean time");
        for (int b = 0; b < soak::build_count; ++b) {
            std::printf("%-12s", soak::name(soak::build_kind(b)));
            long wm = 0, bare = 0;
            double total = 0;
            for (const result& r : results)
                if (int(r.plan.build) == b)
                    total += r.outcome.seconds;
            for (int d : depths) {
                long n = 0, failed = 0;
                for (const result& r : results)
                    if (int(r.plan.build) == b && r.plan.screen_depth == d) {
                        ++n;
                        failed += !r.outcome.passed;
                        (r.plan.window_manager ? wm : bare) += 1;
                    }
                char cell[64];
                std::snprintf(cell, sizeof cell, "%ld (%ld failed)", n, failed);
                std::printf(" %16s", cell);
            }
            char cell[64];
            std::snprintf(cell, sizeof cell, "%ld / %ld", wm, bare);
            std::printf(" %22s %9.1fs\n", cell, wm + bare > 0 ? total / double(wm + bare) : 0.0);
        }
    }
    // How the window followed the resize cycles, per screen depth.
    bool any_cycles = false;
    for (const result& r : results)
        any_cycles = any_cycles || r.outcome.lag.resizes > 0;
    if (any_cycles) {
        std::printf("\n%-18s %8s %8s %8s %10s %8s %8s %12s %12s\n", "resize cycles", "sessions",
                    "resizes", "behind", "median ms", "95% ms", "max ms", "last one ms",
                    "alone ms");
        for (int d : depths) {
            long sessions = 0, resizes = 0, behind = 0;
            double catch_up = 0, alone = 0;
            std::vector<double> shown;
            for (const result& r : results)
                if (r.plan.screen_depth == d && r.outcome.lag.resizes > 0) {
                    ++sessions;
                    resizes += r.outcome.lag.resizes;
                    behind += r.outcome.lag.behind;
                    catch_up = std::max(catch_up, r.outcome.lag.catch_up_ms);
                    alone = std::max(alone, r.outcome.lag.alone_ms);
                    shown.insert(shown.end(), r.outcome.lag.shown_ms.begin(),
                                 r.outcome.lag.shown_ms.end());
                }
            std::sort(shown.begin(), shown.end());
            const auto at = [&](double q) {
                return shown.empty() ? 0.0 : shown[std::size_t(q * double(shown.size() - 1))];
            };
            char name[32];
            std::snprintf(name, sizeof name, "%d-bit screen", d);
            std::printf("%-18s %8ld %8ld %8ld %10.1f %8.1f %8.1f %12.1f %12.1f\n", name, sessions,
                        resizes, behind, at(0.5), at(0.95), at(1.0), catch_up, alone);
        }
    }
    std::map<std::string, std::vector<unsigned long long>> faults;
    long failed = 0;
    for (const result& r : results)
        if (!r.outcome.passed) {
            faults[r.outcome.fault].push_back(r.plan.seed);
            ++failed;
        }
    if (!faults.empty()) {
        std::printf("\n%-60s %6s  seeds\n", "fault", "count");
        for (const auto& [fault, seeds] : faults) {
            std::string list;
            for (std::size_t i = 0; i < seeds.size() && i < 8; ++i)
                list += (i ? " " : "") + std::to_string(seeds[i]);
            std::printf("%-60s %6zu  %s%s\n", fault.c_str(), seeds.size(), list.c_str(),
                        seeds.size() > 8 ? " ..." : "");
        }
    }
    std::printf("\n%zu sessions, %ld failed, %.0f s with %d at a time\n", results.size(), failed,
                seconds, jobs);
}

} // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o))
        return usage("bad arguments");
    if (o.plans_only) {
        for (long k = 0; k < o.sessions; ++k) {
            const soak::plan p = soak::make_plan(seed_of(o, k), o.where);
            std::printf("%llu: %s\n  base %d,%d %d,%d; generator", p.seed,
                        soak::describe(p).c_str(), p.base[0].x, p.base[0].y, p.base[1].x,
                        p.base[1].y);
            for (const soak::point& g : p.generator)
                std::printf(" %d,%d", g.x, g.y);
            std::printf("; right click %d,%d\n", p.generator_end.x, p.generator_end.y);
            for (int slot = 0; slot < 4; ++slot)
                for (const soak::action& a : p.noise[slot])
                    std::printf("  noise %d: %s\n", slot, soak::describe(a).c_str());
        }
        return 0;
    }
    // Each worker has connections of its own, but Xlib's error handlers are the process's.
    XInitThreads();
    o.settings.closing_text = text_pixels(expected::closing_text);
    o.settings.base_prompt = text_pixels(expected::base_prompt);
    o.settings.generator_prompt = text_pixels(expected::generator_prompts[0]);

    std::vector<result> results(std::size_t(o.sessions));
    std::atomic<long> next{0}, done{0};
    std::mutex print_mutex;
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        for (long k; !stop_requested && (k = next++) < o.sessions;) {
            result& r = results[std::size_t(k)];
            r.plan = soak::make_plan(seed_of(o, k), o.where);
            std::vector<std::string> log;
            r.outcome = soak::run_session(r.plan, o.settings, log);
            std::lock_guard<std::mutex> lock(print_mutex);
            if (o.sessions == 1) {
                std::printf("session %llu: %s\n", r.plan.seed, soak::describe(r.plan).c_str());
                for (const std::string& line : log)
                    std::printf("  %s\n", line.c_str());
            }
            if (!r.outcome.passed) {
                std::printf("FAILED seed %llu: %s: %s\n  %s\n  replay: bash scripts/soak.sh 1 "
                            "--seed %llu --platform %s\n",
                            r.plan.seed, r.outcome.fault.c_str(), r.outcome.detail.c_str(),
                            soak::describe(r.plan).c_str(), r.plan.seed,
                            o.where == soak::platform::wine ? "wine" : "linux");
                // The steps as they went, for a failure that a replay on a quiet machine does
                // not show again.
                if (o.sessions > 1)
                    for (const std::string& line : log)
                        std::printf("    %s\n", line.c_str());
            }
            const long n = ++done;
            if (n % 100 == 0)
                std::fprintf(stderr, "koch_soak: %ld of %ld sessions\n", n, o.sessions);
            std::fflush(stdout);
        }
    };
    std::signal(SIGUSR1, request_stop);
    // Ctrl+C reaches the program as it does from a terminal, even when this run was started in
    // the background by a shell, which starts it with SIGINT ignored for its children to inherit.
    std::signal(SIGINT, SIG_DFL);
    std::vector<std::thread> workers;
    for (int j = 0; j < o.jobs; ++j)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Those that ran, when a stop cut the run short.
    results.resize(std::size_t(std::min(o.sessions, next.load())));
    print_tables(results, seconds, o.jobs, o.where);
    for (const result& r : results)
        if (!r.outcome.passed)
            return 1;
    return 0;
}
