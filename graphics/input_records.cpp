/*
 * Keeps mouse and key input between the side that reports it and the program that asks for it.
 * mouse, key and text store records under m_mutex, then call event_locked to wake wait_click and
 * take_key. Clicks are flags that stay set until cleared or reset; keys are queued and taken in
 * order.
 */
#include "input_records.h"

#include "input_wait.h"

#include "graphics.h"

#include <cstdlib>

namespace {

// The button of a press message and its double-click message, or -1.
int button_of(int kind) {
    switch (kind) {
    case WM_LBUTTONDOWN:
        return 0;
    case WM_RBUTTONDOWN:
        return 1;
    case WM_MBUTTONDOWN:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void input_records::mouse(int kind, int x, int y, std::uint64_t ms) {
    if (!valid_kind(kind))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_x = x;
    m_y = y;
    const int button = button_of(kind);
    if (button >= 0) {
        press& last = m_last_press[button];
        const bool twice = last.valid && ms >= last.ms && ms - last.ms <= double_click_ms &&
                           std::abs(x - last.x) <= double_click_distance &&
                           std::abs(y - last.y) <= double_click_distance;
        if (twice) {
            // The double-click message follows its press message: 0x0203, 0x0206, 0x0209.
            kind += 2;
            // A third quick press starts afresh: presses at one spot, each within the time limit,
            // count as press, double-click, press.
            last.valid = false;
        } else {
            last = press{true, x, y, ms};
        }
    }
    // A flag, not a count: two presses before a clear read as one. A double-click sets only its
    // own record, as kind has changed by now.
    m_pending[kind - first_kind] = true;
    event_locked();
}

void input_records::key(keys::key k) {
    const keys::codes c = keys::translate(k);
    if (c.count == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < c.count; ++i)
        m_keys.push_back(c.code[i]);
    event_locked();
}

void input_records::text(const char* s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool any = false;
    for (; *s != '\0'; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c >= 32 && c < 127) {
            m_keys.push_back(c);
            any = true;
        }
    }
    if (any)
        event_locked();
}

bool input_records::wait_click(int kind, std::chrono::microseconds bound) {
    if (!valid_kind(kind))
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool& record = m_pending[kind - first_kind];
    if (!record) {
        // Any stored event moves m_events, so a key also ends the wait, and the result can be
        // false before bound has passed.
        const std::uint64_t seen = m_events;
        input_wait::until_or(m_event, lock, bound, [&] { return m_events != seen; });
    }
    return record;
}

void input_records::clear_click(int kind) {
    if (!valid_kind(kind))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending[kind - first_kind] = false;
}

int input_records::x() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_x;
}

int input_records::y() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_y;
}

int input_records::take_key() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits without a time limit. The lock is held from the check to the pop, so front() has a key
    // to read.
    input_wait::until(m_event, lock, [&] { return !m_keys.empty(); });
    const int code = m_keys.front();
    m_keys.pop_front();
    return code;
}

std::size_t input_records::queued_keys() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keys.size();
}

// initgraph calls this before it opens the platform, so input from the new window is not erased.
void input_records::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (bool& p : m_pending)
        p = false;
    for (press& p : m_last_press)
        p = press{};
    m_x = 0;
    m_y = 0;
    m_keys.clear();
}

// m_mutex must be held. The count moves before the wake so that a woken wait_click sees the
// change.
void input_records::event_locked() {
    ++m_events;
    input_wait::wake(m_event);
}
