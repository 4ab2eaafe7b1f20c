// The program started without some of its standard descriptors.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;
using x_support::x_client;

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
    const auto win = x.find_window(expected::window_title, 10s, koch.pid());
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
                         [](const testing::TestParamInfo<std::vector<int>>& param_info) {
                             std::string name = "closed";
                             for (int fd : param_info.param)
                                 name += "_" + std::to_string(fd);
                             return name;
                         });

} // namespace
