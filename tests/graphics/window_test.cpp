// The layer's real window under an X server (Xvfb): input sent through the server reaches the
// records, what is drawn is read back from the server's pixels, and closing the window ends the
// process with status 0.
#include "child_process.h"
#include "graphics.h"
#include "layer_access.h"
#include "x_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_unset;
using x_support::wait_until;
using x_support::x_client;

constexpr const char* title = "Windows BGI";
constexpr std::uint32_t white = 0xffffff;

class window_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_x.ok()) << "no X display; run under Xvfb with DISPLAY set";
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        m_win = m_x.find_window(title, 10s, getpid());
        ASSERT_NE(m_win, 0u);
        ASSERT_TRUE(m_x.focus(m_win));
    }
    void TearDown() override { closegraph(-2); }

    bool clicked(int kind) {
        return wait_until([&] { return ismouseclick(kind); }, 5s);
    }
    bool pointer_at(int x, int y) {
        return wait_until([&] { return mousex() == x && mousey() == y; }, 5s);
    }
    // The next `n` key codes, or fewer if they do not come within a few seconds.
    std::vector<int> keys(std::size_t n) {
        std::vector<int> out;
        if (wait_until([&] { return layer_access::queued_keys() >= n; }, 5s))
            for (std::size_t i = 0; i < n; ++i)
                out.push_back(getch());
        return out;
    }
    // The window's pixels equal the visual page's, scaled by `scale` from (ox, oy).
    bool shows_page(int scale = 1, int ox = 0, int oy = 0) {
        return wait_until(
            [&] {
                const x_support::image shot = m_x.capture(m_win);
                if (shot.width < ox + 640 * scale || shot.height < oy + 480 * scale)
                    return false;
                const page& p = layer_access::page_at(layer_access::visual_page());
                for (int y = 0; y < page::height; ++y)
                    for (int x = 0; x < page::width; ++x)
                        if ((shot.at(ox + x * scale, oy + y * scale) == white) !=
                            (p.get(x, y) == WHITE))
                            return false;
                return true;
            },
            5s, 50ms);
    }
    void resize(int w, int h) {
        XMoveResizeWindow(m_x.display(), m_win, 0, 0, w, h); // all on screen, for XGetImage
        m_x.sync();
        ASSERT_TRUE(wait_until(
            [&] {
                const auto g = m_x.geometry(m_win);
                return g && g->width == w && g->height == h;
            },
            5s));
    }

    x_client m_x;
    x_support::window_id m_win = 0;
};

TEST_F(window_test, clicks_reach_the_records_with_their_kind_and_position) {
    ASSERT_TRUE(m_x.click(m_win, 100, 50, 1));
    EXPECT_TRUE(clicked(WM_LBUTTONDOWN));
    EXPECT_TRUE(clicked(WM_LBUTTONUP));
    EXPECT_TRUE(pointer_at(100, 50));
    EXPECT_FALSE(ismouseclick(WM_RBUTTONDOWN));

    ASSERT_TRUE(m_x.click(m_win, 639, 479, 3));
    EXPECT_TRUE(clicked(WM_RBUTTONDOWN));
    EXPECT_TRUE(pointer_at(639, 479));

    ASSERT_TRUE(m_x.move(m_win, 300, 200)); // motion moves the pointer, not the clicks
    EXPECT_TRUE(pointer_at(300, 200));
    EXPECT_TRUE(ismouseclick(WM_LBUTTONDOWN));

    ASSERT_TRUE(m_x.click(m_win, 20, 400, 4)); // the wheel
    EXPECT_TRUE(clicked(WM_MOUSEWHEEL));
    EXPECT_TRUE(pointer_at(20, 400));
}

TEST_F(window_test, two_quick_left_clicks_make_a_double_click) {
    ASSERT_TRUE(m_x.click(m_win, 200, 200, 1));
    ASSERT_TRUE(m_x.click(m_win, 201, 199, 1));
    EXPECT_TRUE(clicked(WM_LBUTTONDBLCLK));
    EXPECT_TRUE(pointer_at(201, 199));
}

TEST_F(window_test, keys_are_queued_as_getch_codes) {
    ASSERT_TRUE(m_x.type(m_win, "Hi 5"));
    EXPECT_EQ(keys(4), (std::vector<int>{'H', 'i', ' ', '5'}));
    for (const char* name : {"Return", "Escape", "BackSpace", "Tab"})
        ASSERT_TRUE(m_x.key(m_win, name)) << name;
    EXPECT_EQ(keys(4), (std::vector<int>{13, 27, 8, 9}));
    for (const char* name : {"Up", "Left", "Delete", "F1", "F9", "KP_Begin"})
        ASSERT_TRUE(m_x.key(m_win, name)) << name;
    EXPECT_EQ(keys(12), (std::vector<int>{0, 72, 0, 75, 0, 83, 0, 59, 0, 67, 0, 76}));
    ASSERT_TRUE(m_x.key(m_win, "KP_5")); // Num Lock on: the digit
    EXPECT_EQ(keys(1), (std::vector<int>{'5'}));
}

TEST_F(window_test, drawing_appears_in_the_window_without_a_refresh) {
    line(10, 10, 630, 470);
    arc(320, 240, 0, 360, 2);
    outtextxy(100, 20, "Koch 123");
    EXPECT_TRUE(shows_page());

    setactivepage(1);
    line(0, 479, 639, 0);
    setvisualpage(1); // shows only the second line
    EXPECT_TRUE(shows_page());
    EXPECT_EQ(m_x.capture(m_win).at(10, 10), 0u);

    setvisualpage(0);
    setactivepage(0);
    clearviewport();
    EXPECT_TRUE(shows_page());
}

TEST_F(window_test, resized_window_scales_the_page_and_maps_the_mouse_back) {
    line(0, 0, 639, 0);
    line(5, 5, 5, 300);
    outtextxy(200, 200, "scaled");
    resize(1280, 960); // twice the size
    EXPECT_TRUE(shows_page(2));
    ASSERT_TRUE(m_x.click(m_win, 401, 201, 1));
    EXPECT_TRUE(pointer_at(200, 100));

    resize(1280, 480); // bars left and right: the area is 640 x 480 from x 320
    EXPECT_TRUE(shows_page(1, 320, 0));
    EXPECT_EQ(m_x.capture(m_win).at(100, 0), 0u);
    ASSERT_TRUE(m_x.move(m_win, 330, 20));
    EXPECT_TRUE(pointer_at(10, 20));
    ASSERT_TRUE(m_x.move(m_win, 5, 20)); // over a bar: clamped into the area
    EXPECT_TRUE(pointer_at(0, 20));
}

TEST_F(window_test, closegraph_closes_and_a_new_window_opens) {
    closegraph(-2);
    EXPECT_TRUE(wait_until([&] { return !m_x.window_exists(m_win); }, 5s));
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    m_win = m_x.find_window(title, 10s, getpid());
    ASSERT_NE(m_win, 0u);
    line(0, 0, 100, 100);
    EXPECT_TRUE(shows_page());
}

// Closing the window ends the helper with status 0 wherever its main thread is, and what it
// printed (not flushed by itself) still comes out.
class window_close : public ::testing::TestWithParam<const char*> {};

TEST_P(window_close, ends_the_process_with_status_0) {
    x_client x;
    ASSERT_TRUE(x.ok()) << "no X display; run under Xvfb with DISPLAY set";
    child_process helper({WINDOW_HELPER_PATH, GetParam()});
    ASSERT_TRUE(helper.started()) << helper.error();
    const auto win = x.find_window(title, 10s, helper.pid());
    ASSERT_NE(win, 0u) << helper.stderr_text();
    ASSERT_TRUE(x.close_window(win));
    const auto status = helper.wait_for_exit(5s);
    ASSERT_TRUE(status.has_value())
        << "still running after the close; stdout: " << helper.stdout_text()
        << " stderr: " << helper.stderr_text();
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(helper.stdout_text(), "opened\n");
}

INSTANTIATE_TEST_SUITE_P(window, window_close, ::testing::Values("getch", "spin", "draw"));

} // namespace
