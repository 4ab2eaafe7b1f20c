// The peak resident memory of a running child, sampled from /proc while it runs. The kernel's own
// peak for a reaped child also counts the parent's memory that the fork copied before exec, so
// the figure comes from samples. Stop it before the child can be reaped (before waiting for its
// exit or killing it), so that no sample reads another process that took the pid.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class peak_sampler {
public:
    explicit peak_sampler(pid_t pid,
                          std::chrono::milliseconds interval = std::chrono::milliseconds(20));
    ~peak_sampler() { stop(); }
    peak_sampler(const peak_sampler&) = delete;
    peak_sampler& operator=(const peak_sampler&) = delete;

    // Takes a last sample and ends the sampling; the peak stays readable.
    void stop();
    // The highest VmHWM seen so far in KiB, with a fresh sample while sampling; no value if none
    // could be read.
    std::optional<long> peak_kib();

private:
    void sample(); // m_mutex held

    const pid_t m_pid;
    std::mutex m_mutex;
    std::condition_variable m_stop_requested;
    bool m_stopping = false;
    long m_peak_kib = 0;
    std::thread m_thread;
};
