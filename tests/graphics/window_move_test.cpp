// The layer's window moved, once or twice, reparented or resized under a still pointer, as a
// keyboard move, another program or a window manager does: the pointer's place over the page
// follows at once, and the next click is recorded there, even when nothing told the window that
// it moved.
#include "case_name.h"
#include "layer_window.h"

#include <gtest/gtest.h>

#include <string>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using polling::wait_until;
using x_support::window_geometry;

enum class change { moved, moved_twice, reparented, frame_moved, frame_moved_silently, resized };

struct change_case {
    const char* name;
    change how;
    int x, y; // the page pixel under the pointer afterwards; (200, 300) before
};

void PrintTo(const change_case& c, std::ostream* os) {
    *os << c.name;
}

class still_pointer : public layer_window<testing::TestWithParam<change_case>> {
protected:
    void TearDown() override {
        layer_window::TearDown();
        if (m_parent != 0)
            XDestroyWindow(m_x.display(), m_parent);
        m_x.sync();
    }

    // Puts the window into a new parent window, at (10, 10) in it, as a window manager puts a
    // window into its frame; the parent stands at (x, y) on the screen.
    void reparent(int x, int y) {
        Display* d = m_x.display();
        m_parent = XCreateSimpleWindow(d, m_x.root(), x, y, 1400, 1000, 0, 0, 0);
        XMapWindow(d, m_parent);
        XReparentWindow(d, m_win, m_parent, 10, 10);
    }
    bool has_geometry(const window_geometry& want) {
        return wait_until(
            [&] {
                const auto g = m_x.geometry(m_win);
                return g && g->root_x == want.root_x && g->root_y == want.root_y &&
                       g->width == want.width && g->height == want.height;
            },
            5s);
    }
    x_support::window_id m_parent = 0; // the window that the test reparents the layer's into
};

TEST_P(still_pointer, the_pointer_and_the_next_click_follow_the_window) {
    const change_case& c = GetParam();
    Display* d = m_x.display();
    if (c.how == change::frame_moved || c.how == change::frame_moved_silently) {
        const auto g = m_x.geometry(m_win);
        ASSERT_TRUE(g);
        reparent(g->root_x - 10, g->root_y - 10);
        m_x.sync();
        ASSERT_TRUE(has_geometry(*g));
        ASSERT_TRUE(wait_until([&] { return m_x.is_viewable(m_win); }, 5s));
    }
    if (c.how == change::moved_twice) {
        // The window moves first with the pointer resting elsewhere, and another program then
        // warps the pointer over it: a warp is no motion of a device, which the window system
        // tells everyone of.
        const auto first = m_x.geometry(m_win);
        ASSERT_TRUE(first);
        XWarpPointer(d, None, m_win, 0, 0, 0, 0, 320, 240);
        XMoveWindow(d, m_win, 100, 100);
        m_x.sync();
        ASSERT_TRUE(pointer_at(first->root_x + 220, first->root_y + 140));
        XWarpPointer(d, None, m_win, 0, 0, 0, 0, 200, 300);
        m_x.sync();
    } else {
        ASSERT_TRUE(m_x.move(m_win, 200, 300));
    }
    ASSERT_TRUE(pointer_at(200, 300));
    const auto before = m_x.geometry(m_win);
    ASSERT_TRUE(before);
    // The window ends up 50 to the right of and 30 below where it was, or twice as large.
    window_geometry after = *before;
    after.root_x += 50;
    after.root_y += 30;
    switch (c.how) {
    case change::moved:
    case change::moved_twice:
        XMoveWindow(d, m_win, after.root_x, after.root_y);
        break;
    case change::reparented:
        reparent(after.root_x - 10, after.root_y - 10);
        break;
    case change::frame_moved: {
        // The window does not move within its frame: a window manager tells it its new place on
        // the screen by a ConfigureNotify of its own.
        XMoveWindow(d, m_parent, after.root_x - 10, after.root_y - 10);
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = m_win;
        e.xconfigure.window = m_win;
        e.xconfigure.x = after.root_x;
        e.xconfigure.y = after.root_y;
        e.xconfigure.width = after.width;
        e.xconfigure.height = after.height;
        XSendEvent(d, m_win, False, StructureNotifyMask, &e);
        break;
    }
    case change::frame_moved_silently:
        // A window manager that does not tell: nothing but the press itself says where the
        // pointer is over the window.
        XMoveWindow(d, m_parent, after.root_x - 10, after.root_y - 10);
        break;
    case change::resized:
        after = *before;
        after.width = 1280;
        after.height = 960;
        XResizeWindow(d, m_win, after.width, after.height);
        break;
    }
    m_x.sync();
    ASSERT_TRUE(has_geometry(after));
    if (c.how != change::frame_moved_silently) {
        EXPECT_TRUE(pointer_at(c.x, c.y))
            << "the pointer stays at " << mousex() << ", " << mousey();
    }
    clearmouseclick(WM_LBUTTONDOWN);
    ASSERT_TRUE(m_x.press(1) && m_x.release(1));
    EXPECT_TRUE(wait_until([] { return ismouseclick(WM_LBUTTONDOWN); }, 5s));
    EXPECT_TRUE(pointer_at(c.x, c.y)) << "the click recorded at " << mousex() << ", " << mousey();
}

// Twice the size shows the page at twice the scale, from the window's top left.
INSTANTIATE_TEST_SUITE_P(window, still_pointer,
                         testing::Values(change_case{"moved", change::moved, 150, 270},
                                         change_case{"moved_twice", change::moved_twice, 150, 270},
                                         change_case{"reparented", change::reparented, 150, 270},
                                         change_case{"in_a_frame_that_moved", change::frame_moved,
                                                     150, 270},
                                         change_case{"in_a_frame_that_moved_silently",
                                                     change::frame_moved_silently, 150, 270},
                                         change_case{"resized", change::resized, 100, 150}),
                         test_names::case_name());

} // namespace
