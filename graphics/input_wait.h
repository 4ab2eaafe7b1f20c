// How the program's thread waits for input, defined per platform: with threads, the input
// records' condition variable; in the browser, where the program has the page's only thread,
// a wait gives the page a turn (events, presenting) and resumes where it stood.
#ifndef KOCH_GRAPHICS_INPUT_WAIT_H
#define KOCH_GRAPHICS_INPUT_WAIT_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace input_wait {

// Waits, `lock` released meanwhile, until `done` holds or `bound` has passed.
void until_or(std::condition_variable& event, std::unique_lock<std::mutex>& lock,
              std::chrono::microseconds bound, const std::function<bool()>& done);
// Waits, `lock` released meanwhile, until `done` holds.
void until(std::condition_variable& event, std::unique_lock<std::mutex>& lock,
           const std::function<bool()>& done);
// Told of every new event, with the records' mutex held.
void wake(std::condition_variable& event);

} // namespace input_wait

#endif
