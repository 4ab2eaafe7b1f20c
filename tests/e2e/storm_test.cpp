// Outside input that arrives at the wrong moment: an input storm while a deep curve is drawn.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace e2e;

// Hundreds of pointer moves, presses of every button and the wheel, and keys of every kind,
// sent while the program draws depth 12 (4^11 pieces): the run still ends as it should, on
// the first queued key, and the sanitizer builds report nothing.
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
    const auto status = run.wait_exit(120s);
    ASSERT_TRUE(status) << "still running after " << sent << " events";
    EXPECT_TRUE(status->success()) << status->describe() << "\n" << run.proc().stderr_text();
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

} // namespace
