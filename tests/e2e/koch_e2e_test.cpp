// The real program under a real X server: the depth typed on its standard input, pointer clicks
// and keys sent through the server, and the window's pixels read back from the server.
#include "child_process.h"
#include "x_client.h"

#include "fractal_printer.h"
#include "graphics.h"
#include "inspect.h"
#include "painter.h"
#include "usr_div_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_unset;
using x_support::image;
using x_support::wait_until;

namespace {

const char* const prompt = "vvedite glubinu fractala (luchshe ~5)\n";
const char* const closing_text = "eto vse, press any key";
const coord base_start(100, 300), base_end(540, 300);
const std::vector<coord> peak = {{213, 239}, {284, 239}, {319, 178}, {355, 239}, {426, 239}};

// The window as the program should leave it: the pieces of the deepest level drawn by the
// program's own engine and painter into a headless page, with the closing text on top.
struct expected_page {
    static v_coord table;
    struct div {
        u_div_policy m_policy{table};
        const v_paircoord div_l(const coord& a, const coord& b, int n, int max_l) {
            return m_policy.div_l(a, b, n, max_l);
        }
    };

    static std::vector<bool> make(const std::vector<coord>& clicks, coord a, coord b, int depth) {
        const coord ref_a(213, 239), ref_b(426, 239);
        table.clear();
        for (const coord& m : clicks)
            table.emplace_back(coord_math::get_angle(ref_a, m) -
                                   coord_math::get_angle(ref_a, ref_b),
                               coord_math::get_len(ref_a, m) / coord_math::get_len(ref_a, ref_b));
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        clearviewport();
        {
            fract::fractal_printer<div, painter> printer;
            printer.print_fractal(a, b, depth);
        }
        outtextxy(10, 10, closing_text);
        std::vector<bool> lit(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                lit[y * 640 + x] = inspect::pixel(inspect::active_page(), x, y) != 0;
        closegraph(-2);
        return lit;
    }
};
v_coord expected_page::table;

long differing_pixels(const image& shot, const std::vector<bool>& lit) {
    if (shot.width < 640 || shot.height < 480)
        return 640 * 480;
    long differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differ += shot.is_lit(x, y) != lit[y * 640 + x];
    return differ;
}

// One run of the program, driven as a person would.
class koch_session {
public:
    explicit koch_session(const std::string& typed)
        : m_proc({KOCH_BINARY}, {env_unset("WAYLAND_DISPLAY")}) {
        EXPECT_TRUE(m_proc.started()) << m_proc.error();
        m_proc.write_stdin(typed);
    }

    // Waits for the window and its first prompt.
    bool open() {
        if (!m_x.ok())
            return false;
        m_win = m_x.find_window("Windows BGI", 10s, m_proc.pid());
        if (m_win == 0)
            return false;
        m_x.focus(m_win);
        return wait_lit(10, 10, 200, 8);
    }

    image shot() { return m_x.capture(m_win); }

    bool wait_lit(int x, int y, int w, int h, bool lit = true) {
        return wait_until([&] { return (shot().count_lit(x, y, w, h) > 0) == lit; }, 5s);
    }
    // A point is taken once its circle of radius 2 shows.
    bool click_point(coord p, unsigned button = 1) {
        const int x = int(p.first), y = int(p.second);
        m_x.click(m_win, x, y, button);
        return button != 1 || wait_lit(x + 2, y, 1, 1);
    }
    void click(int x, int y, unsigned button) { m_x.click(m_win, x, y, button); }
    void key(const std::string& name) { m_x.key(m_win, name); }
    void close() { m_x.close_window(m_win); }

    // Base segment and first key; true once the reference circles show on the cleared window.
    bool mark_base(coord a, coord b, const std::string& key_name = "Return") {
        if (!click_point(a) || !click_point(b))
            return false;
        key(key_name);
        return wait_lit(215, 239, 1, 1) && wait_lit(10, 30, 200, 8);
    }
    bool draw_generator(const std::vector<coord>& points) {
        for (const coord& p : points)
            if (!click_point(p))
                return false;
        click(600, 450, 3);
        return true;
    }
    bool wait_for_page(const std::vector<bool>& lit, long* differ) {
        return wait_until([&] { return (*differ = differing_pixels(shot(), lit)) == 0; }, 5s);
    }
    std::optional<process_support::exit_status> wait_exit(std::chrono::milliseconds limit = 5s) {
        return m_proc.wait_for_exit(limit);
    }
    child_process& proc() { return m_proc; }

private:
    x_support::x_client m_x; // connected before the program starts
    child_process m_proc;
    x_support::window_id m_win = 0;
};

class dialogue : public testing::Test {
protected:
    void SetUp() override {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display; scripts/test.sh starts one";
    }
};

TEST_F(dialogue, typical_run_draws_the_64_pieces_and_ends_on_a_key) {
    koch_session run("4\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    ASSERT_TRUE(run.draw_generator(peak));
    long differ = -1;
    EXPECT_TRUE(run.wait_for_page(expected_page::make(peak, base_start, base_end, 4), &differ))
        << differ << " pixels differ from the expected curve";
    EXPECT_FALSE(run.wait_exit(300ms)) << "the run ended before the closing key";
    run.key("space");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

struct depth_case {
    const char* name;
    const char* typed;
    int depth;
};

class depths : public dialogue, public testing::WithParamInterface<depth_case> {};

// Depth 1 is the base segment itself; 0 draws nothing; letters after the number are ignored.
TEST_P(depths, draw_the_deepest_level) {
    const depth_case& c = GetParam();
    koch_session run(c.typed);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base({150, 400}, {500, 350}));
    ASSERT_TRUE(run.draw_generator(peak));
    long differ = -1;
    EXPECT_TRUE(
        run.wait_for_page(expected_page::make(peak, {150, 400}, {500, 350}, c.depth), &differ))
        << differ << " pixels differ";
    run.key("Return");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(typed, depths,
                         testing::Values(depth_case{"one", "1\n", 1}, depth_case{"zero", "0\n", 0},
                                         depth_case{"three_then_letters", "\n\n 3abc\n", 3},
                                         depth_case{"negative", "-7\n", -7}),
                         [](const testing::TestParamInfo<depth_case>& info) {
                             return std::string(info.param.name);
                         });

// A right click while the base segment is marked stays recorded and ends the capture at its
// first pass: nothing is drawn at depth 2.
TEST_F(dialogue, right_click_during_the_base_segment_ends_the_capture) {
    koch_session run("2\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.click_point(base_start));
    run.click(320, 420, 3);
    ASSERT_TRUE(run.click_point(base_end));
    run.key("Return");
    long differ = -1;
    EXPECT_TRUE(run.wait_for_page(expected_page::make({}, base_start, base_end, 2), &differ))
        << differ << " pixels differ";
    run.key("Return");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success());
}

// An arrow key is queued as two codes: the first ends the first wait, the second the last one.
TEST_F(dialogue, two_code_key_ends_both_waits) {
    koch_session run("1\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end, "Left"));
    run.click(600, 450, 3);
    const auto status = run.wait_exit();
    ASSERT_TRUE(status) << "the second key wait did not end by itself";
    EXPECT_TRUE(status->success());
}

TEST_F(dialogue, closing_the_window_ends_with_status_0) {
    {
        koch_session waiting_for_click("3\n");
        ASSERT_TRUE(waiting_for_click.open());
        waiting_for_click.close();
        const auto status = waiting_for_click.wait_exit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->success()) << status->describe();
    }
    koch_session waiting_for_key("1\n");
    ASSERT_TRUE(waiting_for_key.open());
    ASSERT_TRUE(waiting_for_key.mark_base(base_start, base_end));
    waiting_for_key.click(600, 450, 3);
    long differ = -1;
    ASSERT_TRUE(
        waiting_for_key.wait_for_page(expected_page::make({}, base_start, base_end, 1), &differ));
    waiting_for_key.close();
    const auto status = waiting_for_key.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(waiting_for_key.proc().stdout_text(), prompt);
}

} // namespace
