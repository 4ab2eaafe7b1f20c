// What the window receives for the program: the pending click of each mouse message kind, the
// pointer position and the queue of key codes. The window thread records; the program's thread
// asks. One mutex guards it all, and every new event wakes the waiting side (input_wait.h).
#ifndef KOCH_GRAPHICS_INPUT_RECORDS_H
#define KOCH_GRAPHICS_INPUT_RECORDS_H

#include "keys.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class input_records;

// What only the tests ask of the records (input_records_access.cpp, in the tests' access
// library): whether a click is pending without waiting, and a raw key code queued.
namespace input_records_access {
bool pending(const input_records& records, int kind);
void push_code(input_records& records, int code);
} // namespace input_records_access

class input_records {
public:
    // Double clicks: a second press of a button within this time and distance of the first.
    static constexpr std::uint64_t double_click_ms = 500;
    static constexpr int double_click_distance = 4;

    // A mouse message of `kind` (WM_MOUSEMOVE to WM_MOUSEWHEEL) at (x, y), at time `ms` on any
    // steady millisecond clock. It moves the pointer and replaces the pending click of its kind.
    // A button press within double_click_ms (inclusive) and double_click_distance pixels on each
    // axis (inclusive) of that button's previous press is recorded as the button's double click
    // instead. A double click ends the pair: the next press counts as a first press again.
    void mouse(int kind, int x, int y, std::uint64_t ms);

    void key(keys::key k);
    // Typed text: every printable ASCII character becomes one code; other bytes are dropped.
    void text(const char* s);

    // Whether a click of `kind` is pending; when none is, sleeps until the next event or for
    // `bound` at most, then answers.
    bool wait_click(int kind, std::chrono::microseconds bound);
    void clear_click(int kind);
    int x() const;
    int y() const;
    // Blocks until a key code is queued and takes it.
    int take_key();
    std::size_t queued_keys() const;

    // Forgets every click, key and the pointer position.
    void reset();

private:
    friend bool input_records_access::pending(const input_records& records, int kind);
    friend void input_records_access::push_code(input_records& records, int code);

    static bool valid_kind(int kind) {
        return kind >= first_kind && kind < first_kind + kind_count;
    }

    static constexpr int first_kind = 0x0200;
    static constexpr int kind_count = 11;
    static constexpr int button_count = 3;

    struct press {
        bool valid = false;
        int x = 0;
        int y = 0;
        std::uint64_t ms = 0;
    };

    void event_locked(); // counts the event and wakes the waiters; m_mutex held

    mutable std::mutex m_mutex;
    std::condition_variable m_event;
    std::uint64_t m_events = 0; // events so far; tells a new event from a spurious wake-up
    bool m_pending[kind_count] = {};
    int m_x = 0;
    int m_y = 0;
    press m_last_press[button_count]; // the first press of a possible double click, per button
    std::deque<int> m_keys;
};

#endif
