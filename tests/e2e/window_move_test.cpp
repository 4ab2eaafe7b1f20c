// A window moved under a still pointer, once or twice, by another program or by a window
// manager acting for a keyboard move: the next click is taken where the pointer now is over the
// page, at the base segment step and at the generator step.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace e2e;
using x_support::window_geometry;
using x_support::x_client;

// A window manager on the test's display for as long as it lives: it frames the program's
// window, places it, and answers another client's move of it with a place of its own choosing.
class window_manager {
public:
    explicit window_manager(x_client& x) : m_x(x), m_proc({"openbox"}) {}

    // True once the manager frames a window: a window of the test's own, mapped and put into
    // a frame, then destroyed.
    testing::AssertionResult running() {
        if (!m_proc.started())
            return testing::AssertionFailure() << "openbox did not start (" << m_proc.error()
                                               << "): bash scripts/setup.sh test installs it";
        Display* d = m_x.display();
        const Window probe = XCreateSimpleWindow(d, m_x.root(), 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(d, probe);
        m_x.sync();
        const bool framed = wait_until([&] { return parent_of(probe) != m_x.root(); }, 10s);
        XDestroyWindow(d, probe);
        m_x.sync();
        if (!framed)
            return testing::AssertionFailure()
                   << "openbox framed no window: " << m_proc.stderr_text();
        return testing::AssertionSuccess();
    }

private:
    x_support::window_id parent_of(x_support::window_id win) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_x.display(), win, &root, &parent, &children, &count))
            return 0;
        if (children != nullptr)
            XFree(children);
        return parent;
    }

    x_client& m_x;
    child_process m_proc;
};

struct move_case {
    const char* name;
    bool window_manager;
    bool generator;    // at the generator step; otherwise at the base segment's first click
    bool moved_before; // the window moved to (100, 100) before the pointer came to rest on it
    int dx, dy;        // the move under the still pointer, from where the window stands
};

void PrintTo(const move_case& c, std::ostream* os) {
    *os << c.name;
}

class moved_window : public dialogue, public testing::WithParamInterface<move_case> {
protected:
    // Moves the window as another client does and waits until it stands somewhere else. A
    // window manager decides where it goes: in its frame, the window itself lands beside the
    // place asked for.
    std::optional<window_geometry> move_window(x_support::window_id win, int x, int y) {
        const auto from = m_x.geometry(win);
        if (!from)
            return std::nullopt;
        XMoveWindow(m_x.display(), win, x, y);
        m_x.sync();
        std::optional<window_geometry> to;
        const bool moved = wait_until(
            [&] {
                to = m_x.geometry(win);
                return to && (to->root_x != from->root_x || to->root_y != from->root_y);
            },
            5s);
        return moved ? to : std::nullopt;
    }

    // Puts the pointer at (x, y) in the window as another program does, by warping it: unlike
    // a device's motion, a warp tells no one but the window under the pointer.
    void warp_pointer(x_support::window_id win, int x, int y) {
        XWarpPointer(m_x.display(), None, win, 0, 0, 0, 0, x, y);
        m_x.sync();
    }

    x_client m_x;
};

TEST_P(moved_window, a_click_lands_under_the_still_pointer) {
    const move_case& c = GetParam();
    ASSERT_TRUE(m_x.ok());
    std::unique_ptr<window_manager> manager;
    if (c.window_manager) {
        manager = std::make_unique<window_manager>(m_x);
        ASSERT_TRUE(manager->running());
    }
    koch_session run("2\n");
    ASSERT_TRUE(run.open());
    if (c.generator) {
        ASSERT_TRUE(run.mark_base(base_start, base_end));
    }
    const auto win = m_x.find_window(expected::window_title, 10s, run.proc().pid());
    ASSERT_NE(win, 0u);
    if (c.moved_before) {
        // The pointer rests elsewhere while the window moves, as in a keyboard move, and is
        // brought over it only afterwards. The program is given time to see the move before the
        // pointer comes: a place of the pointer remembered at the move is then a stale one.
        warp_pointer(win, 320, 240);
        ASSERT_TRUE(move_window(win, 100, 100));
        std::this_thread::sleep_for(500ms);
    }
    warp_pointer(win, 200, 300);
    std::this_thread::sleep_for(300ms); // the pointer rests
    const auto rest = m_x.geometry(win);
    ASSERT_TRUE(rest);
    const int pointer_x = rest->root_x + 200, pointer_y = rest->root_y + 300;
    const auto moved = move_window(win, rest->root_x + c.dx, rest->root_y + c.dy);
    ASSERT_TRUE(moved);
    const int x = pointer_x - moved->root_x, y = pointer_y - moved->root_y;
    ASSERT_TRUE(x >= 0 && x < 638 && y >= 40 && y < 480) << "the pointer left the page";
    ASSERT_TRUE(m_x.press(1) && m_x.release(1));
    m_x.sync();
    EXPECT_TRUE(run.wait_lit(x + 2, y, 1, 1))
        << "no point taken under the pointer, at page " << x << ", " << y;
    EXPECT_EQ(run.shot().count_lit(202, 300, 1, 1), 0) << "a point taken where it was before";
    run.close();
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
}

// Moved twice: the window to (100, 100), the pointer to (300, 400) on the screen, then the window
// to (150, 130) or (200, 200) without a window manager, and where the manager puts it with one.
INSTANTIATE_TEST_SUITE_P(
    window, moved_window,
    testing::Values(
        move_case{"moved_once_at_the_base_segment", false, false, false, 50, 30},
        move_case{"moved_once_at_the_generator", false, true, false, 50, 30},
        move_case{"moved_twice_at_the_base_segment", false, false, true, 50, 30},
        move_case{"moved_twice_at_the_generator", false, true, true, 100, 100},
        move_case{"moved_twice_in_a_frame_at_the_base_segment", true, false, true, 50, 30},
        move_case{"moved_twice_in_a_frame_at_the_generator", true, true, true, 100, 100}),
    case_name());

} // namespace
