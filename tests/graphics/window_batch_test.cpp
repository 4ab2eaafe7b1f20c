// A press and a resize that reach the window in one batch, as when a window manager resizes the
// window just after a click or the window's thread falls behind: the press counts where the
// page was when it happened, not where the resize puts the page.
#include "case_name.h"
#include "layer_window.h"

#include <gtest/gtest.h>

#include <ostream>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using polling::wait_until;

struct batch_case {
    const char* name;
    int from_w, from_h; // the window's size before the batch
    int mid_w, mid_h;   // a resize in the batch before the press, 0 x 0 for none
    int x, y;           // where it goes down, in the window
    int page_x, page_y; // the page pixel there
    int to_w, to_h;     // the size that the resize queued behind the press gives
    unsigned button;    // 1 left, 3 right, 4 the wheel
    int down, up;       // the records the press and the release leave
};

void PrintTo(const batch_case& c, std::ostream* os) {
    *os << c.name;
}

class press_then_resize : public layer_window<testing::TestWithParam<batch_case>> {};

TEST_P(press_then_resize, the_press_counts_where_the_page_was) {
    const batch_case& c = GetParam();
    Display* d = m_x.display();
    ASSERT_TRUE(m_x.move_resize(m_win, c.from_w, c.from_h));
    m_x.sync();
    ASSERT_TRUE(wait_until(
        [&] {
            const auto g = m_x.geometry(m_win);
            return g && g->width == c.from_w && g->height == c.from_h;
        },
        5s));
    // The pointer's page pixel is the one of the first size once the window has taken it;
    // a pointer beyond the window comes over it only with the resize in the batch.
    ASSERT_TRUE(m_x.move(m_win, c.x, c.y));
    if (c.mid_w == 0) {
        ASSERT_TRUE(pointer_at(c.page_x, c.page_y))
            << "the pointer stays at " << mousex() << ", " << mousey();
    }
    clearmouseclick(c.down);
    clearmouseclick(c.up);

    // One flush: the server makes the press, the release and the resizes' notices one after
    // another, and the window reads them in one go.
    if (c.mid_w != 0)
        XResizeWindow(d, m_win, c.mid_w, c.mid_h);
    XTestFakeButtonEvent(d, c.button, True, CurrentTime);
    XTestFakeButtonEvent(d, c.button, False, CurrentTime);
    XResizeWindow(d, m_win, c.to_w, c.to_h);
    m_x.sync();

    EXPECT_TRUE(wait_until([&] { return ismouseclick(c.down); }, 5s))
        << "the press was not recorded; the pointer is at " << mousex() << ", " << mousey();
    if (c.up != c.down) {
        EXPECT_TRUE(ismouseclick(c.up)) << "the release was not recorded";
    }
}

// Growing to 1920 x 480 puts a bar 640 wide on the left, where the press was; shrinking from
// twice the page's size to the page's size leaves the press's place outside the window. Between
// two resizes, the press counts at the size of the first: SDL keeps only the last of the size
// events still queued.
INSTANTIATE_TEST_SUITE_P(
    window, press_then_resize,
    testing::Values(batch_case{"left_button_grow", 640, 480, 0, 0, 600, 400, 600, 400, 1920, 480, 1,
                               WM_LBUTTONDOWN, WM_LBUTTONUP},
                    batch_case{"left_button_shrink", 1280, 960, 0, 0, 1200, 900, 600, 450, 640, 480,
                               1, WM_LBUTTONDOWN, WM_LBUTTONUP},
                    batch_case{"right_button_grow", 640, 480, 0, 0, 600, 400, 600, 400, 1920, 480,
                               3, WM_RBUTTONDOWN, WM_RBUTTONUP},
                    batch_case{"wheel_shrink", 1280, 960, 0, 0, 1200, 900, 600, 450, 640, 480, 4,
                               WM_MOUSEWHEEL, WM_MOUSEWHEEL},
                    batch_case{"left_button_between_two_resizes", 640, 480, 1280, 960, 1000, 800,
                               500, 400, 640, 480, 1, WM_LBUTTONDOWN, WM_LBUTTONUP}),
    test_names::case_name());

} // namespace
