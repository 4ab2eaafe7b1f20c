// The window closed at every step of the dialogue, from the first click wait to the last key.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace e2e;

// In the order of the dialogue, which the test relies on: it compares steps with >=, so a new step
// must go in its place in time. For example, generator passes the checks for second_click,
// first_key and generator, so both ends are clicked and a key pressed, but no generator point is
// given.
enum class step {
    first_click,
    second_click,
    first_key,
    generator,
    generator_drawn,
    drawing,
    last_key,
};

struct close_case {
    const char* name;
    step at;
};

void PrintTo(const close_case& c, std::ostream* os) {
    *os << c.name;
}

class closing : public dialogue, public testing::WithParamInterface<close_case> {};

// Closing the window ends the process at once with status 0, whatever the dialogue was doing.
TEST_P(closing, ends_the_run_with_status_0) {
    const step at = GetParam().at;
    // The greater depth gives the drawing enough work to be still under way when the window is
    // closed.
    koch_session run(at == step::drawing ? "12\n" : "2\n");
    ASSERT_TRUE(run.open());
    if (at >= step::second_click) {
        ASSERT_TRUE(run.click_point(base_start));
    }
    if (at >= step::first_key) {
        ASSERT_TRUE(run.click_point(base_end));
    }
    if (at >= step::generator) {
        run.key("Return");
        // This pixel is lit while the generator is being asked for; the last step waits for it to
        // go dark again.
        ASSERT_TRUE(run.wait_lit(215, 239, 1, 1));
    }
    if (at >= step::generator_drawn) {
        // The whole peak before a deep drawing, part of it otherwise.
        const std::vector<coord> points =
            at >= step::drawing ? peak : std::vector<coord>{peak[0], peak[2]};
        for (const coord& p : points)
            ASSERT_TRUE(run.click_point(p));
    }
    // The right click ends the generator and starts the drawing. The last step needs it too, so
    // only the depth tells the two cases apart here.
    if (at >= step::drawing)
        run.click(600, 450, 3);
    // Equality, since the drawing step must go straight on to the close without waiting for the
    // finished picture.
    if (at == step::last_key) {
        ASSERT_TRUE(run.wait_lit(215, 239, 1, 1, false));
        ASSERT_TRUE(run.shows(expected_page::make(peak, base_start, base_end, 2), {closing_text}));
    }
    run.close();
    const auto status = run.wait_exit(30s);
    ASSERT_TRUE(status) << "still running after the window was closed";
    EXPECT_TRUE(status->success()) << status->describe() << "\n" << run.proc().stderr_text();
    // The prompt is all that standard output may hold, at whichever step the window was closed.
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

INSTANTIATE_TEST_SUITE_P(every_step, closing,
                         testing::Values(close_case{"first_click", step::first_click},
                                         close_case{"second_click", step::second_click},
                                         close_case{"first_key", step::first_key},
                                         close_case{"generator", step::generator},
                                         close_case{"generator_drawn", step::generator_drawn},
                                         close_case{"drawing", step::drawing},
                                         close_case{"last_key", step::last_key}),
                         case_name());

} // namespace
