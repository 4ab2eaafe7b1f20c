// The layer's window moved or reparented under a still pointer, as a keyboard move, another
// program or a window manager does: the pointer's place over the page follows at once, and the
// next click is recorded there.
#include "graphics.h"
#include "x_client.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using x_support::wait_until;
using x_support::x_client;

enum class change { moved, reparented, frame_moved };

struct change_case {
    const char* name;
    change how;
};

void PrintTo(const change_case& c, std::ostream* os) {
    *os << c.name;
}

class still_pointer : public testing::TestWithParam<change_case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_x.ok()) << "no X display; run under Xvfb with DISPLAY set";
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        m_win = m_x.find_window("Windows BGI", 10s, getpid());
        ASSERT_NE(m_win, 0u);
        ASSERT_TRUE(m_x.focus(m_win));
    }
    void TearDown() override {
        closegraph(-2);
        if (m_parent != 0)
            XDestroyWindow(m_x.display(), m_parent);
        m_x.sync();
    }

    bool pointer_at(int x, int y) {
        return wait_until([&] { return mousex() == x && mousey() == y; }, 5s);
    }

    x_client m_x;
    x_support::window_id m_win = 0;
    x_support::window_id m_parent = 0; // the window that the test reparents the layer's into
};

TEST_P(still_pointer, the_pointer_and_the_next_click_follow_the_window) {
    Display* d = m_x.display();
    if (GetParam().how == change::frame_moved) { // put into a frame first, as a window manager does
        const auto g = m_x.geometry(m_win);
        ASSERT_TRUE(g);
        m_parent =
            XCreateSimpleWindow(d, m_x.root(), g->root_x - 10, g->root_y - 10, 800, 600, 0, 0, 0);
        XMapWindow(d, m_parent);
        XReparentWindow(d, m_win, m_parent, 10, 10);
        m_x.sync();
        ASSERT_TRUE(wait_until([&] { return m_x.is_viewable(m_win); }, 5s));
    }
    ASSERT_TRUE(m_x.move(m_win, 200, 300));
    ASSERT_TRUE(pointer_at(200, 300));
    const auto before = m_x.geometry(m_win);
    ASSERT_TRUE(before);
    // Either way the window ends up 50 to the right of and 30 below where it was.
    if (GetParam().how == change::moved) {
        XMoveWindow(d, m_win, before->root_x + 50, before->root_y + 30);
    } else if (GetParam().how == change::frame_moved) {
        // The window does not move within its frame: a window manager tells it its new place
        // on the screen by a ConfigureNotify of its own.
        XMoveWindow(d, m_parent, before->root_x + 40, before->root_y + 20);
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = m_win;
        e.xconfigure.window = m_win;
        e.xconfigure.x = before->root_x + 50;
        e.xconfigure.y = before->root_y + 30;
        e.xconfigure.width = before->width;
        e.xconfigure.height = before->height;
        XSendEvent(d, m_win, False, StructureNotifyMask, &e);
    } else {
        m_parent = XCreateSimpleWindow(d, m_x.root(), before->root_x + 40, before->root_y + 20, 800,
                                       600, 0, 0, 0);
        XMapWindow(d, m_parent);
        XReparentWindow(d, m_win, m_parent, 10, 10);
    }
    m_x.sync();
    ASSERT_TRUE(wait_until(
        [&] {
            const auto g = m_x.geometry(m_win);
            return g && g->root_x == before->root_x + 50 && g->root_y == before->root_y + 30;
        },
        5s));
    EXPECT_TRUE(pointer_at(150, 270)) << "the pointer stays at " << mousex() << ", " << mousey();
    clearmouseclick(WM_LBUTTONDOWN);
    ASSERT_TRUE(m_x.press(1) && m_x.release(1));
    EXPECT_TRUE(wait_until([] { return ismouseclick(WM_LBUTTONDOWN); }, 5s));
    EXPECT_TRUE(pointer_at(150, 270)) << "the click recorded at " << mousex() << ", " << mousey();
}

INSTANTIATE_TEST_SUITE_P(window, still_pointer,
                         testing::Values(change_case{"moved", change::moved},
                                         change_case{"reparented", change::reparented},
                                         change_case{"in_a_frame_that_moved", change::frame_moved}),
                         [](const testing::TestParamInfo<change_case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
