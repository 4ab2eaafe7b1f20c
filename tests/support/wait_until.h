// Polling with a deadline, for tests that wait on another thread, a child program or an X server.
// Needs no X server.
#pragma once

#include <chrono>
#include <functional>

namespace polling {

using namespace std::chrono_literals;

// Polls `predicate` until it holds or `timeout` has passed; the predicate is tried at least once
// and once more at the deadline.
bool wait_until(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
                std::chrono::milliseconds poll_interval = 10ms);

} // namespace polling
