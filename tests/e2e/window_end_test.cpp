// The program started without standard descriptors, and its window or display lost at a click
// wait and during a deep drawing.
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

std::string target_of(pid_t pid, int fd) {
    char buffer[PATH_MAX] = "";
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

class closed_descriptors : public dialogue, public testing::WithParamInterface<std::vector<int>> {};

// Started as `koch <in >/dev/null 2>&-` and the like: the closed descriptors are put on /dev/null
// before anything else is opened, so the display connection never takes one of them and the
// window works.
TEST_P(closed_descriptors, are_reopened_on_dev_null) {
    x_client x;
    ASSERT_TRUE(x.ok());
    child_process koch(program_command(), {env_unset("WAYLAND_DISPLAY")}, GetParam());
    ASSERT_TRUE(koch.started()) << koch.error();
    koch.write_stdin("2\n");
    const auto win = x.find_window("Windows BGI", 10s, koch.pid());
    ASSERT_NE(win, 0u);
    for (int fd : GetParam())
        EXPECT_EQ(target_of(koch.pid(), fd), "/dev/null") << "descriptor " << fd;
    EXPECT_TRUE(wait_until([&] { return x.capture(win).count_lit(10, 10, 200, 8) > 0; }, 5s));
    ASSERT_TRUE(x.close_window(win));
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(standard, closed_descriptors,
                         testing::Values(std::vector<int>{2}, std::vector<int>{1, 2}),
                         [](const testing::TestParamInfo<std::vector<int>>& info) {
                             std::string name = "closed";
                             for (int fd : info.param)
                                 name += "_" + std::to_string(fd);
                             return name;
                         });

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
    const auto win = x.find_window("Windows BGI", 10s, run.proc().pid());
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
    const std::string lost =
        console_text("koch: lost the connection to the display " + server.display() + "\n");
    EXPECT_EQ(run.proc().stderr_text(), c.status == 3 ? lost : "");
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
