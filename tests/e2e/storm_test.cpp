// Outside input that arrives at the wrong moment: an input storm while a deep curve is drawn.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace e2e;

// Hundreds of pointer moves, presses of every button and the wheel, and keys of every kind,
// sent while the program draws depth 12 (4^11 pieces): the run still ends as it should, on a
// key pressed after the closing text, and the sanitizer builds report nothing.
TEST_F(dialogue, input_storm_while_drawing_leaves_the_run_intact) {
    koch_session run("12\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    ASSERT_TRUE(run.draw_generator(peak));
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
            return !run.proc().running() || run.shot().count_lit(10, 10, 200, 8) > 0;
        };
        // Looked at seldom: the draw under the sanitizers needs the machine.
        ASSERT_TRUE(wait_until(closing_or_ended, 120s, 500ms))
            << "no closing text after " << sent << " events";
        run.key("Return");
    }
    const auto status = run.wait_exit(10s);
    ASSERT_TRUE(status) << "still running after " << sent << " events";
    EXPECT_TRUE(status->success()) << status->describe() << "\n" << run.proc().stderr_text();
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

} // namespace
