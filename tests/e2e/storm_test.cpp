// Outside input that arrives at the wrong moment: an input storm while a deep curve is drawn.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// Hundreds of pointer moves, presses of every button and the wheel, and keys of every kind,
// sent while the program draws depth 12 (4^11 pieces): the run still ends as it should, on a
// text key pressed after the closing text, and the sanitizer builds report nothing.
TEST_F(dialogue, input_storm_while_drawing_leaves_the_run_intact) {
    koch_session run("12\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    ASSERT_TRUE(run.draw_generator(peak));
    // The texts in the top rows, told from anything else lit there by their every pixel.
    const auto top_rows_show = [&](const std::vector<bool>& page) {
        return difference_from(run.shot(), page, closing_text.y - text_margin, text_rows).none();
    };
    // The storm starts once the generator's prompt is gone: a left press still pending with the
    // right one would be the generator's last point, and a curve of more pieces than anyone
    // waits for.
    const std::vector<bool> generator = expected_page::generator();
    ASSERT_TRUE(wait_until([&] { return !top_rows_show(generator); }, 10s))
        << "the generator's capture did not end";
    const std::vector<bool> closing = expected_page::make({}, base_start, base_end, 0);
    const char* const keys[] = {"a",    "Return", "Left",  "F1", "Escape", "BackSpace", "Tab",
                                "Home", "Delete", "space", "Z",  "F9",     "Next",      "Insert"};
    std::mt19937 random(12);
    int sent = 0;
    for (int i = 0; i < 400 && run.proc().running(); ++i) {
        const int x = int(random() % 700) - 30, y = int(random() % 540) - 30;
        if (i % 7 == 3)
            run.click(x, y, 1 + i / 7 % 5);
        else if (i % 11 == 5)
            run.key(keys[i / 11 % (sizeof keys / sizeof *keys)]);
        else
            run.move(x, y);
        ++sent;
    }
    // A key of the storm that came after the closing text has ended the run; those before it
    // do not, so a key follows the closing text.
    if (run.proc().running()) {
        const auto closing_or_ended = [&] {
            return !run.proc().running() || top_rows_show(closing);
        };
        // Looked at seldom: the draw under the sanitizers needs the machine.
        ASSERT_TRUE(wait_until(closing_or_ended, 120s, 500ms))
            << "no closing text after " << sent << " events";
        run.key("space");
    }
    const auto status = run.wait_exit(10s);
    ASSERT_TRUE(status) << "still running after " << sent << " events";
    EXPECT_TRUE(status->success()) << status->describe() << "\n" << run.proc().stderr_text();
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

} // namespace
