// The benchmarks' readings of a child's CPU time and peak memory, against a busy shell.
#include "child_process.h"
#include "peak_sampler.h"
#include "proc_reading.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;
using process_support::child_process;

TEST(proc_reading, measures_cpu_time_and_peak_memory_of_the_child_alone) {
    const auto start = std::chrono::steady_clock::now();
    child_process busy({"sh", "-c", "while :; do :; done"});
    ASSERT_TRUE(busy.started());
    peak_sampler sampler(busy.pid());
    // On a loaded machine the busy child gets the CPU late, so the test waits until the child's
    // time has grown by a fifth of a second; the test's own process, which mostly sleeps
    // meanwhile, would take far longer than the wait to get there.
    const std::optional<double> first = proc_reading::cpu_seconds_by_ticks(busy.pid());
    ASSERT_TRUE(first);
    std::optional<double> cpu;
    EXPECT_TRUE(polling::wait_until(
        [&] {
            cpu = proc_reading::cpu_seconds_by_ticks(busy.pid());
            return cpu && *cpu > *first + 0.2;
        },
        10s, 50ms));
    const std::optional<double> fine = proc_reading::cpu_seconds(busy.pid());
    auto rss = sampler.peak_kib();
    ASSERT_TRUE(cpu);
    ASSERT_TRUE(fine);
    ASSERT_TRUE(rss);
    // One thread uses no more CPU time than the time that has passed since it started.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(*cpu, elapsed.count() + 0.05);
    EXPECT_GE(*fine + 0.02, *cpu);
    EXPECT_LT(*fine, elapsed.count() + 0.05);
    // sh needs a few MiB; the test binary it was forked from is far larger under sanitizers.
    EXPECT_GT(*rss, 100);
    EXPECT_LT(*rss, 64 * 1024);
    sampler.stop();
    busy.kill();
    // The kernel's account at the end covers at least what was read while it ran.
    const auto status = busy.poll_exit();
    ASSERT_TRUE(status);
    EXPECT_GE(status->cpu_seconds + 0.02, *cpu);
    auto rss_after = sampler.peak_kib(); // the peak seen while it ran
    ASSERT_TRUE(rss_after);
    EXPECT_GE(*rss_after, *rss);
    EXPECT_LT(*rss_after, 64 * 1024);
}

// This process reads itself, and a process that is gone reads as nothing.
TEST(proc_reading, reads_this_process_and_nothing_of_a_reaped_one) {
    const auto own = proc_reading::peak_rss_kib(0);
    ASSERT_TRUE(own);
    EXPECT_GT(*own, 100);
    EXPECT_TRUE(proc_reading::cpu_seconds(0));
    child_process done({"true"});
    ASSERT_TRUE(done.wait_for_exit(5s));
    EXPECT_FALSE(proc_reading::peak_rss_kib(done.pid()));
    EXPECT_FALSE(proc_reading::cpu_seconds(done.pid()));
    EXPECT_FALSE(proc_reading::cpu_seconds_by_ticks(done.pid()));
}

} // namespace
