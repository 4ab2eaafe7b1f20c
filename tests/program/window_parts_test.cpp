// The window object, the base segment input and the generator capture against the headless
// graphics layer, with clicks fed into its records by a second thread as the window would.
#include "clicking.h"
#include "layer_access.h"
#include "mouse.h"
#include "page_compare.h"
#include "raster.h"
#include "rulegraph.h"
#include "test_output.h"
#include "usr_div_policy.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool lit(int x, int y) {
    return layer_access::pixel(layer_access::active_page(), x, y) != 0;
}

// Where the active page differs from `expected`.
page_compare::difference difference_from(const page& expected) {
    return page_compare::compare(lit, [&](int x, int y) { return expected.get(x, y) != 0; });
}

// Pictures of the active page and `expected` for a failure message: where they are.
std::string pictures_against(const page& expected) {
    return test_output::page_pictures(lit, [&](int x, int y) { return expected.get(x, y) != 0; });
}

// Waits, bounded, until the program's thread has drawn at (x, y).
bool wait_lit(int x, int y) {
    return polling::wait_until([&] { return lit(x, y); }, 5s, 1ms);
}

// A user at the window: each step runs once the previous one's effect shows.
class user {
public:
    explicit user(std::function<void(user&)> script)
        : m_thread([this, script] { script(*this); }) {}
    ~user() { m_thread.join(); }

    // A press, stamped far from the previous one unless `ms` says otherwise.
    void press(int kind, int x, int y) { press_at(kind, x, y, m_ms += 1000); }
    void press_at(int kind, int x, int y, std::uint64_t ms) {
        layer_access::feed_mouse(WM_MOUSEMOVE, x, y, ms);
        layer_access::feed_mouse(kind, x, y, ms);
    }
    // A second press at the same place 100 ms later: a double click.
    void press_again(int x, int y) { press_at(WM_LBUTTONDOWN, x, y, m_ms + 100); }
    // A point is taken once its circle of radius 2 shows and its click has been consumed; a
    // click made before that would replace the one being taken. Like a person, the user clicks
    // again while nothing shows: the program may not have started listening yet.
    void click_point(int x, int y) {
        const clicking::hand hand{[&](int px, int py) { press(WM_LBUTTONDOWN, px, py); }, lit};
        const bool taken = clicking::click_point(hand, x, y, {50, 100ms, 1ms});
        EXPECT_TRUE(taken) << "no circle at " << x << ", " << y;
        polling::wait_until([] { return !ismouseclick(WM_LBUTTONDOWN); }, 5s, 1ms);
    }

private:
    std::uint64_t m_ms = 0;
    std::thread m_thread;
};

class window_parts : public testing::Test {
protected:
    void SetUp() override { m_graph = new rule_graph::graph; }
    void TearDown() override { delete m_graph; }
    rule_graph::graph* m_graph = nullptr;
};

TEST_F(window_parts, page_numbers_apply_only_when_asked) {
    EXPECT_EQ(layer_access::visual_page(), 0);
    EXPECT_EQ(layer_access::active_page(), 0);
    m_graph->vis_p_activ_p();
    EXPECT_EQ(layer_access::visual_page(), 1);
    EXPECT_EQ(layer_access::active_page(), 0);
    m_graph->swap_page();
    EXPECT_EQ(layer_access::visual_page(), 1) << "swap_page applies nothing itself";
    m_graph->vis_p_activ_p();
    EXPECT_EQ(layer_access::visual_page(), 0);
    EXPECT_EQ(layer_access::active_page(), 1);
    m_graph->swap_page();
    m_graph->vis_p_activ_p();
    EXPECT_EQ(layer_access::visual_page(), 1);
    EXPECT_EQ(layer_access::active_page(), 0);
}

TEST_F(window_parts, clear_empties_the_page_and_homes_the_position) {
    moveto(50, 60);
    line(0, 0, 639, 479);
    m_graph->clear();
    EXPECT_FALSE(lit(0, 0));
    EXPECT_FALSE(lit(320, 240));
    EXPECT_EQ(layer_access::current_x(), 0);
    EXPECT_EQ(layer_access::current_y(), 0);
}

// The destructor closes the window: the next one starts blank, with no click pending.
TEST_F(window_parts, destructor_closes_the_window) {
    line(0, 0, 639, 479);
    layer_access::feed_mouse(WM_LBUTTONDOWN, 5, 5, 0);
    delete m_graph;
    m_graph = new rule_graph::graph;
    EXPECT_FALSE(lit(320, 240));
    EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
}

// A click pending before the call does not count; the second click stays pending.
TEST_F(window_parts, base_segment_takes_two_new_clicks) {
    layer_access::feed_mouse(WM_LBUTTONDOWN, 5, 5, 0);
    layer_access::feed_mouse(WM_RBUTTONDOWN, 6, 6, 10);
    pair_coord got;
    {
        user person([](user& u) {
            u.click_point(100, 300);
            u.press(WM_LBUTTONDOWN, 540, 310);
        });
        got = mouse::get_pair_coord_if(WM_LBUTTONDOWN);
    }
    EXPECT_EQ(got, pair_coord({100, 300}, {540, 310}));
    EXPECT_TRUE(lit(542, 310)) << "circle at the second point";
    EXPECT_TRUE(lit(320, 305)) << "line between the points";
    EXPECT_FALSE(lit(7, 5)) << "the stale click drew nothing";
    page expected;
    raster::arc(expected, 100, 300, 0, 360, 2, WHITE);
    raster::arc(expected, 540, 310, 0, 360, 2, WHITE);
    raster::line(expected, 100, 300, 540, 310, WHITE);
    EXPECT_TRUE(difference_from(expected).none())
        << difference_from(expected) << ": two whole circles and the line, nothing else; "
        << pictures_against(expected);
    EXPECT_TRUE(ismouseclick(WM_LBUTTONDOWN)) << "the second click stays pending";
    EXPECT_TRUE(ismouseclick(WM_RBUTTONDOWN)) << "other kinds are not touched";
}

// The pieces a captured table gives on the segment (0, 0) -> (90, 0).
v_paircoord pieces(u_div_policy& policy) {
    return policy.div_l({0, 0}, {90, 0}, 1, 1);
}

// The clicks are off the reference circles, so that each one's own circle shows when it is taken.
TEST_F(window_parts, capture_measures_clicks_against_the_reference_segment) {
    std::unique_ptr<u_div_policy> policy;
    {
        user person([](user& u) {
            EXPECT_TRUE(wait_lit(215, 239)) << "reference circle at (213, 239)";
            EXPECT_TRUE(wait_lit(428, 239)) << "reference circle at (426, 239)";
            EXPECT_FALSE(lit(320, 239)) << "nothing joins the reference circles";
            u.click_point(213, 26); // straight up, as far as the reference end: (pi / 2, 1)
            u.press_again(213, 26); // a double click: no entry
            u.click_point(0, 239);  // straight left, as far: (the single-precision pi, 1)
            u.press(WM_RBUTTONDOWN, 600, 400);
        });
        policy = std::make_unique<u_div_policy>();
    }
    const v_paircoord got = pieces(*policy);
    ASSERT_EQ(got.size(), 1u) << "two entries";
    EXPECT_NEAR(got[0].first.first, 0, 1e-12);
    EXPECT_EQ(got[0].first.second, -90);
    EXPECT_NEAR(got[0].second.first, -90, 1e-9);
    EXPECT_NEAR(got[0].second.second, 7.9e-6, 0.1e-6) << "the single-precision pi";
    EXPECT_FALSE(lit(215, 239)) << "the window is cleared at the end";
    EXPECT_TRUE(ismouseclick(WM_RBUTTONDOWN)) << "the ending right click stays pending";
}

// Each left click is marked by a circle and extends the polyline from the previous one; the
// first one starts it, with no line from the position that drawing left behind.
TEST_F(window_parts, capture_draws_the_polyline_click_by_click) {
    const int clicks[][2] = {{100, 100}, {300, 50}, {500, 400}};
    page expected;
    raster::arc(expected, 213, 239, 0, 360, 2, WHITE);
    raster::arc(expected, 426, 239, 0, 360, 2, WHITE);
    for (std::size_t i = 0; i < 3; ++i) {
        raster::arc(expected, clicks[i][0], clicks[i][1], 0, 360, 2, WHITE);
        if (i > 0)
            raster::line(expected, clicks[i - 1][0], clicks[i - 1][1], clicks[i][0], clicks[i][1],
                         WHITE);
    }
    page_compare::difference differ;
    moveto(600, 20);
    {
        user person([&](user& u) {
            EXPECT_TRUE(wait_lit(215, 239));
            for (const auto& c : clicks)
                u.click_point(c[0], c[1]);
            polling::wait_until([&] { return (differ = difference_from(expected)).none(); }, 5s,
                                1ms);
            u.press(WM_RBUTTONDOWN, 600, 400);
        });
        u_div_policy policy;
    }
    EXPECT_TRUE(differ.none()) << differ << " from the circles and the polyline; "
                               << pictures_against(expected);
}

// A right click recorded before the capture ends it at its first pass, with no entries.
TEST_F(window_parts, capture_ends_at_once_on_an_earlier_right_click) {
    layer_access::feed_mouse(WM_LBUTTONDOWN, 300, 100, 0);
    layer_access::feed_mouse(WM_RBUTTONDOWN, 10, 10, 1000);
    u_div_policy policy;
    EXPECT_TRUE(pieces(policy).empty());
    EXPECT_FALSE(lit(302, 100)) << "a left click before the capture never counts";
}

// A right click that arrives while a left click is being taken (its circle already shows) ends
// the capture after that left click, which still counts. Waiting for the circle makes the
// outcome certain: a right click sent right after the left one may be seen first.
TEST_F(window_parts, capture_ends_after_the_left_click_being_taken) {
    std::unique_ptr<u_div_policy> policy;
    {
        user person([](user& u) {
            EXPECT_TRUE(wait_lit(215, 239));
            u.click_point(213, 26);
            // Straight right, twice the reference segment's length: (0, 2).
            u.press(WM_LBUTTONDOWN, 639, 239);
            EXPECT_TRUE(wait_lit(637, 239));
            u.press(WM_RBUTTONDOWN, 639, 239);
        });
        policy = std::make_unique<u_div_policy>();
    }
    const v_paircoord got = pieces(*policy);
    ASSERT_EQ(got.size(), 1u) << "two entries";
    EXPECT_EQ(got[0].second, coord(180, 0));
}

} // namespace
