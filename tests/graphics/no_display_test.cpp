#include "case_name.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_unset;

using process_support::env_change;
using process_support::env_set;

struct no_display_case {
    const char* name;
    std::vector<env_change> env;
};

void PrintTo(const no_display_case& c, std::ostream* os) {
    *os << c.name;
}

// Without an X server or Wayland compositor to talk to, initgraph fails with a code and the
// layer prints nothing, also when a Wayland socket is named that cannot be there (the Wayland
// client library would complain about the missing runtime directory).
class no_display : public testing::TestWithParam<no_display_case> {};

TEST_P(no_display, initgraph_fails_quietly) {
    std::vector<env_change> env = {env_unset("DISPLAY"), env_unset("WAYLAND_DISPLAY")};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    child_process helper({WINDOW_HELPER_PATH, "probe"}, env);
    ASSERT_TRUE(helper.started()) << helper.error();
    const auto status = helper.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1);
    EXPECT_EQ(helper.stdout_text(), "result -2\n"); // grNotDetected, from the helper itself
    EXPECT_EQ(helper.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(environments, no_display,
                         testing::Values(no_display_case{"nothing_named", {}},
                                         no_display_case{
                                             "a_wayland_socket_without_a_runtime_directory",
                                             {env_set("WAYLAND_DISPLAY", "wayland-koch-none"),
                                              env_unset("XDG_RUNTIME_DIR")}}),
                         test_names::case_name());

} // namespace
