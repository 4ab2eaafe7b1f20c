#include "child_process.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_unset;

// Without an X server or Wayland compositor to talk to, initgraph fails with a code and the
// layer prints nothing.
TEST(no_display, initgraph_fails_quietly) {
    child_process helper({WINDOW_HELPER_PATH, "probe"},
                         {env_unset("DISPLAY"), env_unset("WAYLAND_DISPLAY")});
    ASSERT_TRUE(helper.started()) << helper.error();
    const auto status = helper.wait_for_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1);
    EXPECT_EQ(helper.stdout_text(), "result -2\n"); // grNotDetected, from the helper itself
    EXPECT_EQ(helper.stderr_text(), "");
}

} // namespace
