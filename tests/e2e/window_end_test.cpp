// The program's window or display lost at a click wait and during a deep drawing.
#include "koch_session.h"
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

enum class loss { destroyed_window, killed_client, killed_server };

struct loss_case {
    const char* name;
    loss how;
    bool drawing; // during a depth 12 drawing; otherwise at the first click wait
    int status;
};

void PrintTo(const loss_case& c, std::ostream* os) {
    *os << c.name;
}

class losing : public dialogue, public testing::WithParamInterface<loss_case> {};

// A window destroyed by another client counts as closed; a lost connection ends the run with
// status 3 and one line of the program's own.
TEST_P(losing, ends_the_run_with_its_status) {
    const loss_case& c = GetParam();
    xvfb_server server;
    ASSERT_TRUE(server.started()) << server.error();
    x_support::display_override on(server.display());
    x_client x;
    ASSERT_TRUE(x.ok());
    koch_session run(c.drawing ? "12\n" : "2\n");
    ASSERT_TRUE(run.open());
    if (c.drawing) {
        ASSERT_TRUE(run.mark_base(base_start, base_end));
        ASSERT_TRUE(run.draw_generator(peak));
    }
    const auto win = x.find_window(expected::window_title, 10s, run.proc().pid());
    ASSERT_NE(win, 0u);
    ASSERT_TRUE(run.proc().running());
    switch (c.how) {
    case loss::destroyed_window:
        ASSERT_TRUE(x.destroy_window(win));
        break;
    case loss::killed_client:
        ASSERT_TRUE(x.kill_client(win));
        break;
    case loss::killed_server:
        server.kill();
        break;
    }
    const auto status = run.wait_exit(30s);
    ASSERT_TRUE(status) << "still running; stderr: " << run.proc().stderr_text();
    ASSERT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, c.status);
    EXPECT_EQ(run.proc().stdout_text(), prompt);
    EXPECT_EQ(run.proc().stderr_text(),
              c.status == 3 ? expected::lost_display(server.display()) : "");
}

INSTANTIATE_TEST_SUITE_P(
    window, losing,
    testing::Values(loss_case{"destroyed_at_a_click_wait", loss::destroyed_window, false, 0},
                    loss_case{"destroyed_while_drawing", loss::destroyed_window, true, 0},
                    loss_case{"client_killed_at_a_click_wait", loss::killed_client, false, 3},
                    loss_case{"client_killed_while_drawing", loss::killed_client, true, 3},
                    loss_case{"server_gone_at_a_click_wait", loss::killed_server, false, 3},
                    loss_case{"server_gone_while_drawing", loss::killed_server, true, 3}),
    case_name());

} // namespace
