// A window moved under a still pointer, as a keyboard move or another program does: the next
// click is taken where the pointer now is over the page, at the base segment step and at the
// generator step.
#include "koch_session.h"

#include <gtest/gtest.h>

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>

namespace {

using namespace e2e;
using x_support::x_client;

struct step_case {
    const char* name;
    bool generator; // at the generator step; otherwise at the base segment's first click
};

void PrintTo(const step_case& c, std::ostream* os) {
    *os << c.name;
}

class moved_window : public dialogue, public testing::WithParamInterface<step_case> {};

TEST_P(moved_window, a_click_lands_under_the_still_pointer) {
    koch_session run("2\n");
    ASSERT_TRUE(run.open());
    if (GetParam().generator) {
        ASSERT_TRUE(run.mark_base(base_start, base_end));
    }
    x_client x;
    ASSERT_TRUE(x.ok());
    const auto win = x.find_window(expected::window_title, 10s, run.proc().pid());
    ASSERT_NE(win, 0u);
    run.move(200, 300);
    const auto before = x.geometry(win);
    ASSERT_TRUE(before);
    // Page (200, 300) was under the pointer; after the move, (150, 270) is.
    XMoveWindow(x.display(), win, before->root_x + 50, before->root_y + 30);
    x.sync();
    ASSERT_TRUE(wait_until(
        [&] {
            const auto g = x.geometry(win);
            return g && g->root_x == before->root_x + 50 && g->root_y == before->root_y + 30;
        },
        5s));
    ASSERT_TRUE(x.press(1) && x.release(1));
    x.sync();
    EXPECT_TRUE(run.wait_lit(152, 270, 1, 1)) << "no point taken under the pointer";
    EXPECT_EQ(run.shot().count_lit(202, 300, 1, 1), 0) << "a point taken where it was before";
    run.close();
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(window, moved_window,
                         testing::Values(step_case{"at_the_base_segment", false},
                                         step_case{"at_the_generator", true}),
                         case_name());

} // namespace
