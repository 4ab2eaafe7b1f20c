// Waits of a program that has the page's only thread: the lock is let go, the page presents
// and gets its turn (the input events that it records come in then), and the wait resumes.
#include "input_wait.h"

#include "drawing_turn.h"
#include "page_bridge.h"
#include "presenter.h"

namespace {

// Waits for the next event, `ms` at most when not negative.
void one_turn(std::unique_lock<std::mutex>& lock, double ms) {
    lock.unlock();
    presenter::if_changed();
    page_bridge::wait_event(ms);
    drawing_turn::taken();
    lock.lock();
}

// Every input event ends a wait here, so a bound matters only while nothing happens: it is
// stretched to this, which keeps a tab that waits for a click at a few turns a second.
constexpr double least_bound_ms = 1000;

} // namespace

void input_wait::until_or(std::condition_variable&, std::unique_lock<std::mutex>& lock,
                          std::chrono::microseconds bound, const std::function<bool()>& done) {
    const double bound_ms = bound.count() / 1000.0;
    const double deadline =
        page_bridge::now_ms() + (bound_ms < least_bound_ms ? least_bound_ms : bound_ms);
    while (!done()) {
        const double left = deadline - page_bridge::now_ms();
        if (left <= 0)
            return;
        one_turn(lock, left);
    }
}

// The wait without a bound is the key wait (getch): the page is told of it, also when a key was
// there already, so that it follows the dialogue's key waits one by one.
void input_wait::until(std::condition_variable&, std::unique_lock<std::mutex>& lock,
                       const std::function<bool()>& done) {
    page_bridge::key_wait_begins();
    while (!done())
        one_turn(lock, -1);
    page_bridge::key_wait_ends();
}

void input_wait::wake(std::condition_variable&) {
    page_bridge::wake();
}
