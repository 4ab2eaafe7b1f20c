// The layer's real window under an X server (Xvfb): input sent through the server reaches the
// records, what is drawn is read back from the server's pixels at every window size, closing or
// losing the window ends the process with its status, and a 30-bit screen is served too.
#include "case_name.h"
#include "child_process.h"
#include "expected_texts.h"
#include "graphics.h"
#include "layer_access.h"
#include "layer_window.h"
#include "test_output.h"
#include "wait_until.h"
#include "window_loss.h"
#include "x_client.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using polling::wait_until;
using process_support::child_process;
using process_support::env_unset;
using x_support::x_client;
using x_support::xvfb_server;

constexpr const char* title = expected::window_title;
constexpr std::uint32_t white = 0xffffff;

// The bars' dark grey, read back from screens of any depth.
bool is_bar(std::uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        const int c = (rgb >> shift) & 0xff;
        if (c < 40 || c > 56)
            return false;
    }
    return true;
}

// Outside the page's area every pixel is bar; inside, each page pixel is a whole block of one
// colour, white or black.
bool frame_is_whole(const x_support::image& shot, const x_support::page_placement& at) {
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const int px = (x - at.left) / at.scale, py = (y - at.top) / at.scale;
            const bool on_page = x >= at.left && y >= at.top && px < 640 && py < 480;
            const std::uint32_t c = shot.at(x, y);
            if (on_page ? (c != white && c != 0) ||
                              c != shot.at(at.left + px * at.scale, at.top + py * at.scale)
                        : !is_bar(c))
                return false;
        }
    }
    return true;
}

// The window shows the visual page, each page pixel a whole `scale` x `scale` block from
// (left, top), and the rest of the window is bar. On failure, says where the last capture
// differed.
testing::AssertionResult shows_page(x_client& x, x_support::window_id win, int scale = 1,
                                    int left = 0, int top = 0) {
    const x_support::page_placement at{scale, left, top};
    const auto on_page = [](int px, int py) {
        return layer_access::page_at(layer_access::visual_page()).get(px, py) == WHITE;
    };
    page_compare::difference differ;
    x_support::image shot;
    bool whole = false;
    if (wait_until(
            [&] {
                shot = x.capture(win);
                differ = x_support::compare_page(shot, on_page, at);
                whole = differ.none() && frame_is_whole(shot, at);
                return whole;
            },
            60s, 50ms)) // a large window takes long to read back under the sanitizers
        return testing::AssertionSuccess();
    if (!differ.none())
        return testing::AssertionFailure()
               << differ << " from the visual page; "
               << test_output::page_pictures(x_support::page_in(shot, at), on_page);
    return testing::AssertionFailure() << "the bars or the blocks of the page are not whole";
}

bool resized(x_client& x, x_support::window_id win, int w, int h) {
    return wait_until(
        [&] {
            const auto g = x.geometry(win);
            return g && g->width == w && g->height == h;
        },
        5s);
}

class window_test : public layer_window<> {
protected:
    bool clicked(int kind) {
        return wait_until([&] { return ismouseclick(kind); }, 5s);
    }
    // The next `n` key codes, or fewer if they do not come within a few seconds.
    std::vector<int> keys(std::size_t n) {
        std::vector<int> out;
        if (wait_until([&] { return layer_access::queued_keys() >= n; }, 5s))
            for (std::size_t i = 0; i < n; ++i)
                out.push_back(getch());
        return out;
    }
    testing::AssertionResult shows_page(int scale = 1, int left = 0, int top = 0) {
        return ::shows_page(m_x, m_win, scale, left, top);
    }
    // A left click at window point (wx, wy) records a press at page pixel (x, y).
    bool left_click_lands_on(int wx, int wy, int x, int y) {
        clearmouseclick(WM_LBUTTONDOWN);
        return m_x.click(m_win, wx, wy, 1) && clicked(WM_LBUTTONDOWN) && pointer_at(x, y);
    }
    // A left press at window point (wx, wy), over a bar, records no click; a right press on the
    // page after it shows that the window has handled it.
    bool pressed_only_on_the_page(int wx, int wy) {
        clearmouseclick(WM_LBUTTONDOWN);
        clearmouseclick(WM_RBUTTONDOWN);
        clearmouseclick(WM_RBUTTONDBLCLK);
        const auto g = m_x.geometry(m_win);
        // Right presses at the centre, twice in a row, may come as a double click.
        return g && m_x.click(m_win, wx, wy, 1) &&
               m_x.click(m_win, g->width / 2, g->height / 2, 3) &&
               wait_until(
                   [] { return ismouseclick(WM_RBUTTONDOWN) || ismouseclick(WM_RBUTTONDBLCLK); },
                   5s) &&
               !ismouseclick(WM_LBUTTONDOWN);
    }
    void resize(int w, int h) {
        ASSERT_TRUE(m_x.move_resize(m_win, w, h)); // all on screen, for XGetImage
        ASSERT_TRUE(resized(m_x, m_win, w, h));
    }
};

TEST_F(window_test, clicks_reach_the_records_with_their_kind_and_position) {
    ASSERT_TRUE(m_x.click(m_win, 100, 50, 1));
    EXPECT_TRUE(clicked(WM_LBUTTONDOWN));
    EXPECT_TRUE(clicked(WM_LBUTTONUP));
    EXPECT_TRUE(pointer_at(100, 50));
    EXPECT_FALSE(ismouseclick(WM_RBUTTONDOWN));

    // A press counts while the button is still held: the capture ends on the right press, not
    // on its release.
    ASSERT_TRUE(m_x.move(m_win, 639, 479));
    ASSERT_TRUE(m_x.press(3));
    EXPECT_TRUE(clicked(WM_RBUTTONDOWN));
    EXPECT_FALSE(ismouseclick(WM_RBUTTONUP));
    ASSERT_TRUE(m_x.release(3));
    EXPECT_TRUE(clicked(WM_RBUTTONUP));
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
    // Every key that comes as a 0 and its scan code.
    const std::pair<const char*, int> two_codes[] = {
        {"Home", 71}, {"Up", 72},   {"Prior", 73},   {"Left", 75},   {"Right", 77},
        {"End", 79},  {"Down", 80}, {"Next", 81},    {"Insert", 82}, {"Delete", 83},
        {"F1", 59},   {"F9", 67},   {"KP_Begin", 76}};
    std::vector<int> expected;
    for (const auto& [name, scan] : two_codes) {
        ASSERT_TRUE(m_x.key(m_win, name)) << name;
        expected.insert(expected.end(), {0, scan});
    }
    EXPECT_EQ(keys(expected.size()), expected);
    ASSERT_TRUE(m_x.key(m_win, "KP_5")); // Num Lock on: the digit
    EXPECT_EQ(keys(1), (std::vector<int>{'5'}));
}

// The focus taken away and given back by another client, as a window manager does, with bursts
// of presses of every button and the wheel between: every text key typed after it is queued.
TEST_F(window_test, text_keys_are_queued_after_focus_changes_and_bursts) {
    Display* d = m_x.display();
    const Window away[] = {PointerRoot, None, m_x.root()};
    std::vector<int> typed;
    for (int i = 0; i < 30; ++i) {
        XSetInputFocus(d, away[i % 3], RevertToParent, CurrentTime);
        m_x.sync();
        for (int j = 0; i % 5 == 0 && j < 10; ++j)
            ASSERT_TRUE(m_x.click(m_win, 20 + j * 60, 20 + j * 44, 1 + j % 5));
        ASSERT_TRUE(m_x.type(m_win, "a ")) << "round " << i;
        typed.insert(typed.end(), {'a', ' '});
    }
    EXPECT_EQ(keys(typed.size()), typed);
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

// The page at the largest whole scale that fits, centred between dark grey bars, and the pointer
// mapped back by the same rule; presses over the bars are no clicks.
TEST_F(window_test, resized_window_scales_the_page_and_maps_the_mouse_back) {
    line(0, 0, 639, 0);
    line(5, 5, 5, 300);
    outtextxy(200, 200, "scaled");
    resize(1280, 960); // twice the size
    EXPECT_TRUE(shows_page(2));
    EXPECT_TRUE(left_click_lands_on(401, 201, 200, 100));

    resize(1280, 1000); // still twice, from (0, 20)
    EXPECT_TRUE(shows_page(2, 0, 20));
    EXPECT_TRUE(left_click_lands_on(2 * 300 + 1, 20 + 2 * 50, 300, 50));
    EXPECT_TRUE(pressed_only_on_the_page(500, 10)); // over the top bar

    resize(1000, 700); // between once and twice: once, from (180, 110)
    EXPECT_TRUE(shows_page(1, 180, 110));
    EXPECT_TRUE(left_click_lands_on(180 + 50, 110 + 60, 50, 60));
    EXPECT_TRUE(pressed_only_on_the_page(30, 300)); // over the left bar

    resize(1280, 480); // bars left and right: the area is 640 x 480 from x 320
    EXPECT_TRUE(shows_page(1, 320, 0));
    ASSERT_TRUE(m_x.move(m_win, 330, 20));
    EXPECT_TRUE(pointer_at(10, 20));
    ASSERT_TRUE(m_x.move(m_win, 5, 20)); // over a bar: clamped into the area
    EXPECT_TRUE(pointer_at(0, 20));
}

// After a whole frame, a scaled window gets only what changed: lines drawn and pixels cleared
// in places far apart, in more separate places than one frame sends apart, and one pixel in the
// far corner, each where it belongs.
TEST_F(window_test, changes_reach_a_scaled_window_where_they_belong) {
    resize(1280, 1000); // twice, from (0, 20)
    outtextxy(10, 10, "before");
    ASSERT_TRUE(shows_page(2, 0, 20));
    // Short lines, and long ones among them that only the parts in the middle hold.
    for (int i = 0; i < 45; ++i) {
        const int half = i >= 10 && i < 20 ? 300 : 5;
        line(310 - half, 10 * i + 3, 310 + half, 10 * i + 3);
    }
    line(639, 479, 639, 479);
    EXPECT_TRUE(shows_page(2, 0, 20));
    setactivepage(1);
    line(300, 100, 310, 110);
    setvisualpage(1); // a page of its own: nearly everything changes
    EXPECT_TRUE(shows_page(2, 0, 20));
    setvisualpage(0);
    setactivepage(0);
    clearviewport(); // white to black
    EXPECT_TRUE(shows_page(2, 0, 20));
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

// A window made smaller than the page or larger than the largest frame by someone else (there is
// no window manager here to keep it within its limits) is set back within them, and the page
// shows at the scale of the bounded size.
TEST(window_bounds, a_window_resized_out_of_bounds_is_set_back) {
    xvfb_server big(24, "5120x3840"); // room to read the largest frame back
    ASSERT_TRUE(big.started()) << big.error();
    x_support::display_override on(big.display());
    x_client x;
    ASSERT_TRUE(x.ok());
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    outtextxy(10, 10, "bounds");
    line(0, 479, 639, 0);
    const auto win = x.find_window(title, 10s, getpid());
    ASSERT_NE(win, 0u);
    ASSERT_TRUE(x.move_resize(win, 32767, 32767));
    EXPECT_TRUE(resized(x, win, 5120, 3840));
    EXPECT_TRUE(shows_page(x, win, 8));
    ASSERT_TRUE(x.move_resize(win, 200, 100));
    EXPECT_TRUE(resized(x, win, 640, 480));
    EXPECT_TRUE(shows_page(x, win));
    closegraph(-2);
}

// On a 30-bit screen, whose own visual the window's surface does not take, the page still shows,
// scaled and between bars: through a window of the 32-bit visual that the server's compositing
// extension adds and, without that extension, through SDL's renderer. The helper shows the page
// and ends by its close box.
class deep_screen : public ::testing::TestWithParam<bool> {};

TEST_P(deep_screen, the_window_opens_and_shows_the_page) {
    const bool compositing = GetParam();
    xvfb_server deep(30, "1600x1200",
                     compositing ? std::vector<std::string>{}
                                 : std::vector<std::string>{"-extension", "Composite"});
    ASSERT_TRUE(deep.started()) << deep.error();
    x_client x(deep.display().c_str());
    ASSERT_TRUE(x.ok());
    child_process helper({WINDOW_HELPER_PATH, "getch"},
                         {process_support::env_set("DISPLAY", deep.display())});
    ASSERT_TRUE(helper.started()) << helper.error();
    const auto win = x.find_window(title, 10s, helper.pid());
    ASSERT_NE(win, 0u) << helper.stderr_text();
    if (compositing) { // the 32-bit visual, not the renderer's own
        const auto g = x.geometry(win);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->depth, 32);
    }
    clearviewport(); // the helper's page, drawn here to compare with
    outtextxy(10, 10, "getch");
    EXPECT_TRUE(shows_page(x, win));
    ASSERT_TRUE(x.move_resize(win, 1400, 1000));
    ASSERT_TRUE(resized(x, win, 1400, 1000));
    EXPECT_TRUE(shows_page(x, win, 2, 60, 20)) << helper.stderr_text();
    ASSERT_TRUE(x.close_window(win)) << helper.stderr_text();
    const auto status = helper.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(helper.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(window, deep_screen, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return std::string(param_info.param ? "with_compositing"
                                                                 : "without_compositing");
                         });

// Losing the window or the display, on a server of the test's own, while the helper waits for a
// click or draws: a destroyed window counts as closed, a lost connection ends the process with
// status 3 and one line of its own.
class losing : public ::testing::TestWithParam<window_loss::loss_case> {};

TEST_P(losing, ends_the_process_with_its_status) {
    const window_loss::loss_case& c = GetParam();
    xvfb_server server;
    ASSERT_TRUE(server.started()) << server.error();
    std::optional<x_client> x(std::in_place, server.display().c_str());
    ASSERT_TRUE(x->ok());
    child_process helper({WINDOW_HELPER_PATH, c.drawing ? "draw" : "spin"},
                         {process_support::env_set("DISPLAY", server.display())});
    ASSERT_TRUE(helper.started()) << helper.error();
    const auto win = x->find_window(title, 10s, helper.pid());
    ASSERT_NE(win, 0u) << helper.stderr_text();
    // The window shows before initgraph returns; its first drawing comes after "opened" is
    // printed, so that the loss never comes before the line.
    ASSERT_TRUE(wait_until([&] { return x->capture(win).count_lit(0, 0, 640, 480) > 0; }, 10s));
    ASSERT_TRUE(window_loss::cause_loss(c.how, x, win, server));
    const auto status = helper.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << "still running; stderr: " << helper.stderr_text();
    EXPECT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, c.status);
    EXPECT_EQ(helper.stdout_text(), "opened\n");
    EXPECT_EQ(helper.stderr_text(), c.status == 3 ? expected::lost_display(server.display()) : "");
}

INSTANTIATE_TEST_SUITE_P(window, losing, ::testing::ValuesIn(window_loss::cases),
                         test_names::case_name());

} // namespace
