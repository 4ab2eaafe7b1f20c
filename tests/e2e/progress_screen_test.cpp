// The progress line as the terminal shows it: on terminals of 80 and 40 columns the screen, read
// back, shows the line once, on one row, however often it was written over, and the line is
// ended when the window closes during the draw. Run on the Linux build and on the Windows build
// under wine, whose console draws the screen in its own way (and where the line is written
// over after a carriage return, which leaves it open between updates).
#include "koch_session.h"
#include "terminal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace e2e;
using process_support::stderr_to;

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
        // The line shows after a second of drawing; then it is written over four times a
        // second.
        ASSERT_TRUE(run.proc().wait_for_stderr("%", 20s)) << run.proc().stderr_text();
        std::this_thread::sleep_for(1500ms);
        run.close();
        const auto status = run.wait_exit(30s);
        ASSERT_TRUE(status) << "still running after the window was closed";
        EXPECT_TRUE(status->success()) << status->describe();

        // Closed during the draw, the program still ends the line, whichever way it rewrites
        // it: the shell's prompt comes on a line of its own.
        const std::string& text = run.proc().stderr_text();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "the line was left open";

        const terminal_screen::screen shown = terminal_screen::after(text, columns, 24);
        ASSERT_EQ(shown.error, "");
        // A machine slow enough to take more than a minute gets the forecast above the line,
        // broken at words into rows of its own.
        std::vector<std::string> rows = shown.rows;
        const auto forecast_end = std::find_if(rows.begin(), rows.end(), [](const std::string& r) {
            return r.size() >= 4 && r.compare(r.size() - 4, 4, "draw") == 0;
        });
        if (forecast_end != rows.end())
            rows.erase(rows.begin(), forecast_end + 1);
        ASSERT_EQ(rows.size(), 1u) << joined(shown.rows);
        const std::string& row = rows[0];
        EXPECT_EQ(row.rfind("koch: ", 0), 0u) << row;
        EXPECT_NE(row.find(" %"), std::string::npos) << row;
        EXPECT_LT(row.size(), columns) << row;
    }
}

} // namespace
