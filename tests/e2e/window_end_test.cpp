// The program's window or display lost at a click wait and during a deep drawing.
#include "koch_session.h"
#include "window_loss.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;
using x_support::x_client;
using x_support::xvfb_server;

class losing : public dialogue, public testing::WithParamInterface<window_loss::loss_case> {};

// A window destroyed by another client counts as closed; a lost connection ends the run with
// status 3 and one line of the program's own.
TEST_P(losing, ends_the_run_with_its_status) {
    const window_loss::loss_case& c = GetParam();
    xvfb_server server;
    ASSERT_TRUE(server.started()) << server.error();
    x_support::display_override on(server.display());
    std::optional<x_client> x(std::in_place);
    ASSERT_TRUE(x->ok());
    koch_session run(c.drawing ? "12\n" : "2\n");
    ASSERT_TRUE(run.open());
    if (c.drawing) {
        ASSERT_TRUE(run.mark_base(base_start, base_end));
        ASSERT_TRUE(run.draw_generator(peak));
    }
    const auto win = x->find_window(expected::window_title, 10s, run.proc().pid());
    ASSERT_NE(win, 0u);
    ASSERT_TRUE(run.proc().running());
    ASSERT_TRUE(window_loss::cause_loss(c.how, x, win, server));
    const auto status = run.wait_exit(30s);
    ASSERT_TRUE(status) << "still running; stderr: " << run.proc().stderr_text();
    ASSERT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, c.status);
    EXPECT_EQ(run.proc().stdout_text(), prompt);
    EXPECT_EQ(run.proc().stderr_text(),
              c.status == 3 ? console_text(expected::lost_display(server.display())) : "");
}

INSTANTIATE_TEST_SUITE_P(window, losing, testing::ValuesIn(window_loss::cases), case_name());

} // namespace
