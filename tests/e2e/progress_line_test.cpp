// The progress of a long draw on standard error: a forecast and a line kept up to date when
// standard error is a terminal, nothing at all when it is not. Depth 17 (4^16 pieces, minutes
// of drawing) is closed while it draws, which must leave the terminal on a fresh line. On
// terminals of 80 and 40 columns the screen, read back, shows the line once, on one row.
#include "koch_session.h"
#include "terminal_screen.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using process_support::stderr_to;

// The base segment, the peak and the right click that starts a depth-17 draw; true once its
// first pieces show at the base segment's start.
bool start_deep_draw(koch_session& run) {
    return run.open() && run.mark_base(base_start, base_end) && run.draw_generator(peak) &&
           run.wait_lit(int(base_start.first), int(base_start.second) - 2, 6, 5);
}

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

std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

std::string joined(const std::vector<std::string>& rows) {
    std::string all;
    for (const std::string& row : rows)
        all += "|" + row + "|\n";
    return all;
}

// A depth-15 draw (4^14 pieces, seconds of drawing) whose line has been written over a few
// times leaves the one line on the screen, at any width: a line wider than the terminal would
// wrap, and each update, going up one row only, would leave the row above behind.
TEST_F(dialogue, the_progress_line_keeps_to_one_row_of_the_terminal) {
    for (const unsigned short columns : {80, 40}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        koch_session run("15\n", stderr_to::terminal, {}, {columns, 24});
        ASSERT_TRUE(start_deep_draw(run));
        ASSERT_TRUE(
            wait_until([&] { return count_of(run.proc().stderr_text(), "\033[A") >= 3; }, 20s))
            << run.proc().stderr_text();
        run.close();
        const auto status = run.wait_exit(30s);
        ASSERT_TRUE(status) << "still running after the window was closed";
        EXPECT_TRUE(status->success()) << status->describe();

        const terminal_screen::screen shown =
            terminal_screen::after(run.proc().stderr_text(), columns, 24);
        ASSERT_EQ(shown.error, "");
        ASSERT_EQ(shown.rows.size(), 1u) << joined(shown.rows);
        const std::string& row = shown.rows[0];
        EXPECT_EQ(row.rfind("koch: ", 0), 0u) << row;
        EXPECT_NE(row.find(" %"), std::string::npos) << row;
        EXPECT_LT(row.size(), columns) << row;
    }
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
