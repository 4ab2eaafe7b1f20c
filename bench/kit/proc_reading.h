// What the benchmarks read from /proc about a process: its peak resident memory and its CPU time.
// No value when the process is gone or the field is missing. Reading a process that may already
// have been reaped could read another one that took its pid, so callers read a child only while
// it cannot have been reaped (see peak_sampler.h).
#pragma once

#include <sys/types.h>

#include <optional>

namespace proc_reading {

// VmHWM of /proc/PID/status in KiB; pid 0 reads this process.
std::optional<long> peak_rss_kib(pid_t pid);

// CPU time of every thread of `pid` in seconds, from the scheduler's nanosecond counts in
// /proc/PID/task/*/schedstat. Threads that ended before the call do not count, so callers read it
// while the process's threads all run.
std::optional<double> cpu_seconds(pid_t pid);

// The same from /proc/PID/stat, in whole clock ticks (10 ms): too coarse for a share under 1 %
// over a few seconds, but it counts ended threads too; a cross-check.
std::optional<double> cpu_seconds_by_ticks(pid_t pid);

} // namespace proc_reading
