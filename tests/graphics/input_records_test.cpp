/*
 * Feeds mouse messages, keys and text straight into input_records, without a window, and checks
 * what can be read back: pending clicks, the pointer and the queue of key codes. Mouse messages
 * carry their own time in milliseconds, so double clicks are tested without real waiting.
 * input_records_access looks at a record without removing it and puts raw codes on the queue. Two
 * tests use a second thread in the window's place, which delivers input while the test thread
 * waits.
 */
#include "graphics.h"
#include "input_records.h"
#include "keys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

namespace {

struct records_test : ::testing::Test {
    input_records m_records;
};

TEST_F(records_test, latest_press_replaces_the_pending_one_and_clear_empties_it) {
    EXPECT_FALSE(input_records_access::pending(m_records, WM_LBUTTONDOWN));
    m_records.mouse(WM_LBUTTONDOWN, 10, 20, 1000);
    // Two seconds later and far from the first, so this stays a plain press instead of turning
    // into a double click.
    m_records.mouse(WM_LBUTTONDOWN, 300, 200, 3000);
    EXPECT_TRUE(input_records_access::pending(m_records, WM_LBUTTONDOWN));
    EXPECT_TRUE(input_records_access::pending(m_records, WM_LBUTTONDOWN)); // asking removes nothing
    EXPECT_FALSE(input_records_access::pending(m_records, WM_RBUTTONDOWN));
    m_records.clear_click(WM_LBUTTONDOWN);
    EXPECT_FALSE(input_records_access::pending(m_records,
                                               WM_LBUTTONDOWN)); // one record per kind, not a queue
    m_records.clear_click(WM_LBUTTONDOWN);                       // nothing pending: no effect
    EXPECT_FALSE(input_records_access::pending(m_records, WM_LBUTTONDOWN));
}

TEST_F(records_test, pointer_follows_the_latest_mouse_message_of_any_kind) {
    m_records.mouse(WM_RBUTTONDOWN, 10, 20, 0);
    EXPECT_EQ(m_records.x(), 10);
    EXPECT_EQ(m_records.y(), 20);
    m_records.mouse(WM_MOUSEMOVE, 400, 300, 1);
    EXPECT_EQ(m_records.x(), 400);
    EXPECT_EQ(m_records.y(), 300);
    EXPECT_TRUE(input_records_access::pending(m_records, WM_RBUTTONDOWN));
}

TEST_F(records_test, kinds_outside_the_mouse_messages_are_ignored) {
    // One number just below and one just above the range of kinds, so a bounds check that is off
    // by one at either end shows. The pointer must not follow either: x stays 0, not 5.
    m_records.mouse(0x01FF, 5, 5, 0);
    m_records.mouse(0x020B, 5, 5, 0);
    EXPECT_EQ(m_records.x(), 0);
    EXPECT_FALSE(input_records_access::pending(m_records, 0x01FF));
    EXPECT_FALSE(input_records_access::pending(m_records, 0x020B));
    EXPECT_FALSE(m_records.wait_click(0x020B, std::chrono::microseconds(0)));
    // Clearing such a kind touches none of the records, the first and last kinds included.
    m_records.mouse(WM_MOUSEMOVE, 7, 9, 0);
    m_records.mouse(WM_MOUSEWHEEL, 7, 9, 0);
    for (int kind : {-1, 0x01FF, 0x020B})
        m_records.clear_click(kind);
    EXPECT_TRUE(input_records_access::pending(m_records, WM_MOUSEMOVE));
    EXPECT_TRUE(input_records_access::pending(m_records, WM_MOUSEWHEEL));
    EXPECT_EQ(m_records.x(), 7);
    EXPECT_EQ(m_records.y(), 9);
}

// A second left press relative to the first, and whether the two count as a double click.
struct second_press {
    std::uint64_t after_ms;
    int dx, dy;
    bool doubled;
};

void PrintTo(const second_press& c, std::ostream* os) {
    *os << c.after_ms << " ms, (" << c.dx << ", " << c.dy << ")";
}

class double_click : public ::testing::TestWithParam<second_press> {};

TEST_P(double_click, second_left_press_within_time_and_distance) {
    const second_press c = GetParam();
    input_records r;
    r.mouse(WM_LBUTTONDOWN, 100, 100, 5000);
    // Empties the record so that a press pending below can come from the second press alone.
    // Clearing must not forget the time and place of the first press, which pairing still needs.
    r.clear_click(WM_LBUTTONDOWN);
    r.mouse(WM_LBUTTONDOWN, 100 + c.dx, 100 + c.dy, 5000 + c.after_ms);
    EXPECT_EQ(input_records_access::pending(r, WM_LBUTTONDBLCLK), c.doubled);
    EXPECT_EQ(input_records_access::pending(r, WM_LBUTTONDOWN), !c.doubled);
    EXPECT_EQ(r.x(), 100 + c.dx);
}

// Both limits are inclusive: 500 ms, and 4 pixels on each axis. A press at (104, 96) at time 5500
// still pairs with the one at (100, 100) at 5000, while 501 ms or an offset of 5 on one axis gives
// a plain press.
INSTANTIATE_TEST_SUITE_P(
    records, double_click,
    ::testing::Values(second_press{0, 0, 0, true}, second_press{500, 4, -4, true},
                      second_press{501, 0, 0, false}, second_press{100, 5, 0, false},
                      second_press{100, 0, -5, false}, second_press{100, -4, 4, true}));

TEST_F(records_test, a_double_click_ends_the_pair) {
    const int kinds[][2] = {{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
                            {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK},
                            {WM_MBUTTONDOWN, WM_MBUTTONDBLCLK}};
    for (const auto& [press, twice] : kinds) {
        std::vector<bool> doubled;
        // The press at 100 doubles the one at 0, the one at 200 starts over although it is just as
        // close to its predecessor, and the one at 300 doubles that. The times can restart at 0
        // for the next button because each button has its own pair.
        for (std::uint64_t ms : {0, 100, 200, 300}) {
            m_records.clear_click(press);
            m_records.clear_click(twice);
            m_records.mouse(press, 50, 50, ms);
            doubled.push_back(input_records_access::pending(m_records, twice));
            EXPECT_NE(input_records_access::pending(m_records, press),
                      input_records_access::pending(m_records, twice));
        }
        EXPECT_EQ(doubled, (std::vector<bool>{false, true, false, true})) << press;
    }
    // A press of another button in between does not break a pair.
    m_records.mouse(WM_LBUTTONDOWN, 50, 50, 1000);
    m_records.mouse(WM_RBUTTONDOWN, 50, 50, 1010);
    // The loop ended with a left double click pending from its press at 300; without this line the
    // last check could pass on that old record.
    m_records.clear_click(WM_LBUTTONDBLCLK);
    m_records.mouse(WM_LBUTTONDOWN, 50, 50, 1020);
    EXPECT_TRUE(input_records_access::pending(m_records, WM_LBUTTONDBLCLK));
}

struct key_case {
    keys::key key;
    std::vector<int> codes;
};

void PrintTo(const key_case& c, std::ostream* os) {
    *os << "key " << static_cast<int>(c.key);
}

class key_codes : public ::testing::TestWithParam<key_case> {};

TEST_P(key_codes, are_queued_in_order) {
    const key_case c = GetParam();
    input_records r;
    r.key(c.key);
    // take_key waits on an empty queue, so the marker also ends the loop for a key that queues
    // nothing, such as key::other.
    input_records_access::push_code(r, -1); // a marker: nothing more was queued
    std::vector<int> got;
    // Bounded, so that codes that are never taken off the queue fail here rather than fill
    // the memory.
    for (int code = r.take_key(); code != -1 && got.size() < 3; code = r.take_key())
        got.push_back(code);
    EXPECT_EQ(got, c.codes);
}

using keys::key;
// Enter, escape, backspace and tab give one code. The other named keys give 0 and then a second
// code, so key::up is read as 0, 72.
INSTANTIATE_TEST_SUITE_P(
    records, key_codes,
    ::testing::Values(key_case{key::enter, {13}}, key_case{key::escape, {27}},
                      key_case{key::backspace, {8}}, key_case{key::tab, {9}},
                      key_case{key::up, {0, 72}}, key_case{key::down, {0, 80}},
                      key_case{key::left, {0, 75}}, key_case{key::right, {0, 77}},
                      key_case{key::home, {0, 71}}, key_case{key::end, {0, 79}},
                      key_case{key::page_up, {0, 73}}, key_case{key::page_down, {0, 81}},
                      key_case{key::insert, {0, 82}}, key_case{key::del, {0, 83}},
                      key_case{key::keypad_5, {0, 76}}, key_case{key::f1, {0, 59}},
                      key_case{key::f9, {0, 67}}, key_case{key::other, {}}));

TEST_F(records_test, text_queues_printable_ascii_only) {
    // The control byte, 0x7f and the two bytes above it are dropped. The 5 must come directly
    // after the ~, which shows that nothing was queued in their place.
    m_records.text("a Z~\x01\x7f\xc3\xa9");
    m_records.text("5");
    for (int expected : {'a', ' ', 'Z', '~', '5'})
        EXPECT_EQ(m_records.take_key(), expected);
}

TEST_F(records_test, take_key_waits_until_a_key_is_pushed) {
    std::atomic<bool> pushed{false};
    std::thread window([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the key is pushed, so the flag is true once take_key returns with that key;
        // in the other order the check below could run too early.
        pushed = true;
        m_records.key(keys::key::enter);
    });
    EXPECT_EQ(m_records.take_key(), 13);
    EXPECT_TRUE(pushed);
    window.join();
}

// The bound is far longer than the wake-up may take; waking only at its end would fail the
// check of the elapsed time, not make the test slow to pass.
TEST_F(records_test, wait_click_wakes_on_a_new_event) {
    const auto bound = std::chrono::seconds(20);
    std::thread window([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        m_records.mouse(WM_LBUTTONDOWN, 7, 8, 0);
    });
    const auto start = std::chrono::steady_clock::now();
    // If the press arrives before this wait begins, it is already pending and the call answers at
    // once, so the result does not depend on which thread is first.
    const bool seen = m_records.wait_click(WM_LBUTTONDOWN, bound);
    const auto waited = std::chrono::steady_clock::now() - start;
    window.join();
    EXPECT_TRUE(seen);
    EXPECT_LT(waited, bound / 2);
    EXPECT_EQ(m_records.x(), 7);
}

TEST_F(records_test, wait_click_answers_after_the_bound_without_events) {
    EXPECT_FALSE(m_records.wait_click(WM_LBUTTONDOWN, std::chrono::milliseconds(5)));
    m_records.mouse(WM_LBUTTONDOWN, 1, 1, 0);
    EXPECT_TRUE(m_records.wait_click(WM_LBUTTONDOWN, std::chrono::hours(1))); // pending: no wait
}

TEST_F(records_test, reset_forgets_clicks_keys_and_pointer) {
    m_records.mouse(WM_LBUTTONDOWN, 9, 9, 0);
    m_records.key(keys::key::up);
    m_records.reset();
    EXPECT_FALSE(input_records_access::pending(m_records, WM_LBUTTONDOWN));
    EXPECT_EQ(m_records.x(), 0);
    // With this code queued take_key has something to return, and getting 42 first shows that the
    // 0 and 72 of the up key are gone.
    input_records_access::push_code(m_records, 42);
    EXPECT_EQ(m_records.take_key(), 42);
    // A press right after a reset is a first press, not the second of a pair.
    m_records.mouse(WM_LBUTTONDOWN, 9, 9, 10);
    m_records.reset();
    m_records.mouse(WM_LBUTTONDOWN, 9, 9, 20);
    EXPECT_TRUE(input_records_access::pending(m_records, WM_LBUTTONDOWN));
}

} // namespace
