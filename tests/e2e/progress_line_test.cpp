// The progress of a long draw on standard error: a forecast and a line kept up to date when
// standard error is a terminal, nothing at all when it is not. Depth 17 (4^16 pieces, minutes
// of drawing) is closed while it draws, which must leave the terminal on a fresh line.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using namespace e2e;
using process_support::stderr_to;

TEST_F(dialogue, a_long_draw_shows_its_progress_on_a_terminal) {
    // Wide enough for every figure in full.
    koch_session run("17\n", stderr_to::terminal, {}, {200, 24});
    ASSERT_TRUE(start_deep_draw(run));
    const std::string forecast = "koch: depth 17 draws 4,294,967,296 pieces, which takes about ";
    ASSERT_TRUE(run.proc().wait_for_stderr(forecast, 10s)) << run.proc().stderr_text();
    // The line, then an update of it in place: up a line, the new text, the rest erased.
    ASSERT_TRUE(run.proc().wait_for_stderr("\033[A\r", 20s)) << run.proc().stderr_text();
    const std::string err = run.proc().stderr_text();
    const std::regex line("koch: [0-9]+\\.[0-9] % of depth 17, [0-9,]+ of 4,294,967,296 pieces, "
                          "[0-9][^,]* spent, about [0-9][^,]* left\033\\[K\n");
    EXPECT_TRUE(std::regex_search(err, line)) << err;
    EXPECT_EQ(err.rfind(forecast, 0), 0u) << "the forecast comes first: " << err;

    run.close();
    const auto status = run.wait_exit(30s);
    ASSERT_TRUE(status) << "still running after the window was closed";
    EXPECT_TRUE(status->success()) << status->describe();
    const std::string all = run.proc().stderr_text();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), '\n') << "the terminal is left in the middle of a line";
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

TEST_F(dialogue, a_long_draw_prints_nothing_when_standard_error_is_not_a_terminal) {
    koch_session run("17\n");
    ASSERT_TRUE(start_deep_draw(run));
    // Past the time at which the line would show on a terminal.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(run.proc().stderr_text(), "");
    run.close();
    const auto status = run.wait_exit(30s);
    ASSERT_TRUE(status) << "still running after the window was closed";
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(run.proc().stderr_text(), "");
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

} // namespace
