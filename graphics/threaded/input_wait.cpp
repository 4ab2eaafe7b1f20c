// Waits of a program whose window lives on a thread of its own (or in memory only): the
// recording side signals the condition variable.
#include "input_wait.h"

void input_wait::until_or(std::condition_variable& event, std::unique_lock<std::mutex>& lock,
                          std::chrono::microseconds bound, const std::function<bool()>& done) {
    event.wait_for(lock, bound, done);
}

void input_wait::until(std::condition_variable& event, std::unique_lock<std::mutex>& lock,
                       const std::function<bool()>& done) {
    event.wait(lock, done);
}

void input_wait::wake(std::condition_variable& event) {
    event.notify_all();
}
