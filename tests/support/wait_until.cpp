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
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(poll_interval, deadline - now));
    }
}
