/*
 * A background thread samples a process's peak memory at a fixed interval and keeps the maximum,
 * sharing it and the stop flag with callers under one mutex.
 */
#include "peak_sampler.h"

#include "proc_reading.h"

#include <algorithm>

peak_sampler::peak_sampler(pid_t pid, std::chrono::milliseconds interval) : m_pid(pid) {
    m_thread = std::thread([this, interval] {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            sample();
            m_stop_requested.wait_for(lock, interval, [this] { return m_stopping; });
        }
    });
}

void peak_sampler::sample() {
    if (const auto now = proc_reading::peak_rss_kib(m_pid))
        m_peak_kib = std::max(m_peak_kib, *now);
}

void peak_sampler::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A repeated call, such as the destructor's after an explicit stop, must not join again.
        if (m_stopping)
            return;
        sample();
        m_stopping = true;
    }
    m_stop_requested.notify_all();
    // Joined with the mutex released, because the thread must retake it to leave its wait.
    m_thread.join();
}

std::optional<long> peak_sampler::peak_kib() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stopping)
        sample();
    if (m_peak_kib == 0)
        return std::nullopt;
    return m_peak_kib;
}
