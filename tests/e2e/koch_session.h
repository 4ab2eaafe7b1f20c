// Drives the real program as a person would, through the X server, and computes what its window
// should show with the program's own engine drawing into a headless page.
#ifndef KOCH_TESTS_E2E_KOCH_SESSION_H
#define KOCH_TESTS_E2E_KOCH_SESSION_H

#include "case_name.h"
#include "child_process.h"
#include "clicking.h"
#include "drawn_page.h"
#include "expected_texts.h"
#include "program.h"
#include "table_policy.h"
#include "test_output.h"
#include "typical_run.h"
#include "wait_until.h"
#include "x_client.h"

#include "fractal_printer.h"
#include "graphics.h"
#include "layer_access.h"
#include "painter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using polling::wait_until;
using process_support::child_process;
using process_support::env_unset;
using x_support::image;

using expected::base_prompt;
using expected::closing_text;
using expected::generator_prompts;
using expected::text_margin;
using expected::text_rows;
using expected::window_text;
// The console prompt as this build writes its line end.
inline const std::string prompt = console_text(expected::prompt);

using fixtures::base_end;
using fixtures::base_start;
inline const std::vector<coord>& peak = fixtures::peak_clicks;

// What the window should show at each step, drawn by the graphics layer into a headless page:
// the texts by its own font, the curve by the program's own engine and painter.
struct expected_page {
    // The base segment step before any click: its prompt alone.
    static std::vector<bool> base_segment() {
        return drawn([] { show(base_prompt); });
    }

    // The base segment marked: the prompt, a circle on each end and the line between them.
    static std::vector<bool> base_marked(coord a, coord b) {
        return drawn([&] {
            show(base_prompt);
            arc(int(a.first), int(a.second), 0, 360, 2);
            arc(int(b.first), int(b.second), 0, 360, 2);
            line(int(a.first), int(a.second), int(b.first), int(b.second));
        });
    }

    // The generator step before any click: both prompts and the reference segment's end circles.
    static std::vector<bool> generator() {
        return drawn([] {
            for (const window_text& t : generator_prompts)
                show(t);
            for (const coord& c : {fixtures::reference_start, fixtures::reference_end})
                arc(int(c.first), int(c.second), 0, 360, 2);
        });
    }

    // The end of the run: the pieces of the deepest level, with the closing text on top.
    static std::vector<bool> make(const std::vector<coord>& clicks, coord a, coord b, int depth) {
        return drawn([&] {
            fixtures::table_policy::table = fixtures::table_of(clicks);
            {
                fract::fractal_printer<fixtures::table_policy, painter> printer;
                printer.print_fractal(a, b, depth);
            }
            show(closing_text);
        });
    }

private:
    static void show(const window_text& t) { outtextxy(expected::text_x, t.y, t.text); }

    template <class draw> static std::vector<bool> drawn(draw on_page) {
        return fixtures::drawn_page(on_page);
    }
};

// Where the window's page differs from the expected one in the rows [top, top + rows).
inline page_compare::difference difference_from(const image& shot, const std::vector<bool>& lit,
                                                int top = 0, int rows = 480) {
    return x_support::compare_page(
        shot, [&](int x, int y) { return lit[y * 640 + x]; }, {}, top, rows);
}

// One run of the program, driven as a person would.
class koch_session {
public:
    // `env` changes the program's environment further; `size` is that of the terminal that
    // standard error goes to, if it goes to one; `arguments` follow the program's name.
    explicit koch_session(const std::string& typed,
                          process_support::stderr_to err = process_support::stderr_to::pipe,
                          std::vector<process_support::env_change> env = {},
                          process_support::terminal_size size = {},
                          const std::vector<std::string>& arguments = {})
        : m_proc(program_command(arguments), with_x11_only(std::move(env)), {}, err, size) {
        EXPECT_TRUE(m_proc.started()) << m_proc.error();
        m_proc.write_stdin(typed);
    }

    // Waits for the window and its first prompt, shown at `scale` from the window's corner.
    bool open(int scale = 1) {
        if (!m_x.ok())
            return false;
        m_win = m_x.find_window(expected::window_title, 10s, m_proc.pid());
        if (m_win == 0)
            return false;
        m_x.focus(m_win);
        return wait_lit(10 * scale, 10 * scale, 200 * scale, 8 * scale);
    }
    std::optional<x_support::window_geometry> geometry() { return m_x.geometry(m_win); }

    image shot() { return m_x.capture(m_win); }

    bool wait_lit(int x, int y, int w, int h, bool lit = true) {
        return wait_until([&] { return (shot().count_lit(x, y, w, h) > 0) == lit; }, 5s);
    }
    // Clicked again while its circle does not show, after the double-click time.
    bool click_point(coord p) {
        const clicking::hand hand{[&](int x, int y) { m_x.click(m_win, x, y, 1); },
                                  [&](int x, int y) { return shot().count_lit(x, y, 1, 1) > 0; }};
        return clicking::click_point(hand, int(p.first), int(p.second), {3, 1500ms, 10ms, 150ms});
    }
    void click(int x, int y, unsigned button) { m_x.click(m_win, x, y, button); }
    void move(int x, int y) { m_x.move(m_win, x, y); }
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
    bool wait_for_page(const std::vector<bool>& lit, page_compare::difference* differ) {
        return wait_until([&] { return (*differ = difference_from(shot(), lit)).none(); }, 5s);
    }
    // As wait_for_page, saying on failure where the pixels differ and how many of them lie in
    // the band of rows of each text: a changed letter or a moved line shows there.
    testing::AssertionResult shows(const std::vector<bool>& lit,
                                   std::initializer_list<window_text> texts = {}) {
        page_compare::difference differ;
        if (wait_for_page(lit, &differ))
            return testing::AssertionSuccess();
        const image last = shot();
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << differ << " from the expected page; "
                << test_output::page_pictures(x_support::page_in(last),
                                              [&](int x, int y) { return lit[y * 640 + x]; });
        for (const window_text& t : texts)
            failure << "; " << difference_from(last, lit, t.y - text_margin, text_rows).pixels
                    << " in the band of \"" << t.text << "\" at y " << t.y;
        return failure;
    }
    std::optional<process_support::exit_status> wait_exit(std::chrono::milliseconds limit = 5s) {
        return m_proc.wait_for_exit(limit);
    }
    child_process& proc() { return m_proc; }

private:
    static std::vector<process_support::env_change>
    with_x11_only(std::vector<process_support::env_change> env) {
        env.push_back(env_unset("WAYLAND_DISPLAY"));
        return env;
    }

    x_support::x_client m_x; // connected before the program starts
    child_process m_proc;
    x_support::window_id m_win = 0;
};

// The base segment, the peak and the right click that start a draw of the depth typed; true once
// its first pieces show at the base segment's start.
inline bool start_deep_draw(koch_session& run) {
    return run.open() && run.mark_base(base_start, base_end) && run.draw_generator(peak) &&
           run.wait_lit(int(base_start.first), int(base_start.second) - 2, 6, 5);
}

using test_names::case_name;

// Window tests fail rather than skip without a display, so a missing server never passes.
class dialogue : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            FAIL() << "needs an X display: scripts/test.sh starts a private Xvfb";
    }
};

} // namespace e2e

#endif
