// The real program under a real X server: the depth typed on its standard input, pointer clicks
// and keys sent through the server, and the window's pixels read back from the server.
#include "koch_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace e2e;

// Each window text is compared pixel for pixel, where it stands, at the step where it shows.
TEST_F(dialogue, typical_run_shows_each_text_draws_the_64_pieces_and_ends_on_a_key) {
    koch_session run("4\n");
    ASSERT_TRUE(run.open());
    EXPECT_TRUE(run.shows(expected_page::base_segment(), {base_prompt}));
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    EXPECT_TRUE(
        run.shows(expected_page::generator(), {generator_prompts[0], generator_prompts[1]}));
    ASSERT_TRUE(run.draw_generator(peak));
    EXPECT_TRUE(run.shows(expected_page::make(peak, base_start, base_end, 4), {closing_text}));
    EXPECT_FALSE(run.wait_exit(300ms)) << "the run ended before the closing key";
    run.key("space");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(run.proc().stdout_text(), prompt);
}

struct depth_case {
    const char* name;
    const char* typed;
    int depth;
};

void PrintTo(const depth_case& c, std::ostream* os) {
    *os << c.name;
}

class depths : public dialogue, public testing::WithParamInterface<depth_case> {};

// Depth 1 is the base segment itself; 0 draws nothing; letters after the number are ignored.
TEST_P(depths, draw_the_deepest_level) {
    const depth_case& c = GetParam();
    koch_session run(c.typed);
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base({150, 400}, {500, 350}));
    ASSERT_TRUE(run.draw_generator(peak));
    EXPECT_TRUE(run.shows(expected_page::make(peak, {150, 400}, {500, 350}, c.depth)));
    run.key("Return");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(typed, depths,
                         testing::Values(depth_case{"one", "1\n", 1}, depth_case{"zero", "0\n", 0},
                                         depth_case{"three_then_letters", "\n\n 3abc\n", 3},
                                         depth_case{"negative", "-7\n", -7}),
                         case_name());

// A right click while the base segment is marked stays recorded and ends the capture at its
// first pass: nothing is drawn at depth 2.
TEST_F(dialogue, right_click_during_the_base_segment_ends_the_capture) {
    koch_session run("2\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.click_point(base_start));
    run.click(320, 420, 3);
    ASSERT_TRUE(run.click_point(base_end));
    run.key("Return");
    EXPECT_TRUE(run.shows(expected_page::make({}, base_start, base_end, 2)));
    run.key("Return");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success());
}

// Keys typed before the closing text shows do not end the closing wait, one or several: the
// second code of an arrow key that ended the first wait, and Enter pressed during the generator
// clicks. A key pressed after the closing text does.
struct early_key_case {
    const char* name;
    const char* first_key;                  // ends the first wait
    std::vector<const char*> during_clicks; // typed between two generator clicks
};

void PrintTo(const early_key_case& c, std::ostream* os) {
    *os << c.name;
}

class early_keys : public dialogue, public testing::WithParamInterface<early_key_case> {};

TEST_P(early_keys, leave_the_closing_wait_to_a_key_after_the_closing_text) {
    const early_key_case& c = GetParam();
    koch_session run("1\n");
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end, c.first_key));
    ASSERT_TRUE(run.click_point(peak[0]));
    if (!c.during_clicks.empty()) {
        for (const char* k : c.during_clicks)
            run.key(k);
        ASSERT_TRUE(run.click_point(peak[2]));
    }
    run.click(600, 450, 3);
    const std::vector<coord> clicks = c.during_clicks.empty()
                                          ? std::vector<coord>{peak[0]}
                                          : std::vector<coord>{peak[0], peak[2]};
    EXPECT_TRUE(run.shows(expected_page::make(clicks, base_start, base_end, 1), {closing_text}));
    EXPECT_FALSE(run.wait_exit(500ms)) << "a key typed before the closing text ended the run";
    run.key("space");
    const auto status = run.wait_exit();
    ASSERT_TRUE(status) << "the key after the closing text did not end the run";
    EXPECT_TRUE(status->success()) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(
    before_the_closing_text, early_keys,
    testing::Values(early_key_case{"second_code_of_an_arrow_key", "Left", {}},
                    early_key_case{"enter_during_the_generator_clicks", "Return", {"Return"}},
                    early_key_case{
                        "two_enters_during_the_generator_clicks", "Return", {"Return", "Return"}},
                    early_key_case{"second_code_of_an_arrow_key_and_an_enter", "Left", {"Return"}}),
    case_name());

} // namespace
