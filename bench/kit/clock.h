// The benchmarks' clock: nanoseconds of the monotonic clock and of this thread's CPU time.
// Header-only, so that the bare Xlib probe and the children can use it without linking the kit.
#pragma once

#include <time.h>

namespace bench_clock {

inline long long ns_of(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Wall-clock time, comparable between processes of the machine.
inline long long monotonic_ns() {
    return ns_of(CLOCK_MONOTONIC);
}

// CPU time of the calling thread, so that time spent descheduled while other programs run on
// the machine does not count.
inline long long thread_cpu_ns() {
    return ns_of(CLOCK_THREAD_CPUTIME_ID);
}

inline double thread_seconds() {
    return 1e-9 * static_cast<double>(thread_cpu_ns());
}

} // namespace bench_clock
