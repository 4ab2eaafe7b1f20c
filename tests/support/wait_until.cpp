#include "wait_until.h"

#include <algorithm>
#include <thread>

bool polling::wait_until(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds poll_interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (predicate())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Sleeps until the next try, however coarse the platform's sleep: Windows' may wake
        // early, in whole milliseconds.
        const auto next =
            std::min<std::chrono::steady_clock::time_point>(now + poll_interval, deadline);
        while (std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_until(next);
    }
}
