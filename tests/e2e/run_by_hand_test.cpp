// The program run by hand from a shell, as someone investigating it would: the sanitizer options
// that the test command sets and no suppressions file, so that only what the build carries
// itself keeps the libraries that the window loads from being reported.
#include "koch_session.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace e2e;
using process_support::env_set;
using x_support::xvfb_server;

struct screen_case {
    const char* name;
    int depth;
    std::vector<std::string> server_options;
};

void PrintTo(const screen_case& c, std::ostream* os) {
    *os << c.name;
}

class run_by_hand : public dialogue, public testing::WithParamInterface<screen_case> {};

TEST_P(run_by_hand, a_whole_dialogue_ends_with_status_0) {
    const screen_case& c = GetParam();
    xvfb_server server(c.depth, "1280x1024", c.server_options);
    ASSERT_TRUE(server.started()) << server.error();
    x_support::display_override on(server.display());
    koch_session run("3\n", process_support::stderr_to::pipe,
                     {env_set("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1"),
                      env_set("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"),
                      env_unset("LSAN_OPTIONS"), env_set("TSAN_OPTIONS", "halt_on_error=1")});
    ASSERT_TRUE(run.open());
    ASSERT_TRUE(run.mark_base(base_start, base_end));
    ASSERT_TRUE(run.draw_generator(peak));
    EXPECT_TRUE(run.shows(expected_page::make(peak, base_start, base_end, 3), {closing_text}));
    run.key("Return");
    const auto status = run.wait_exit(30s);
    ASSERT_TRUE(status) << "still running; stderr: " << run.proc().stderr_text();
    EXPECT_TRUE(status->success()) << status->describe();
    // A sanitizer's report names it; the list of suppressions used that may follow does not.
    EXPECT_EQ(run.proc().stderr_text().find("Sanitizer"), std::string::npos)
        << run.proc().stderr_text();
}

// A 30-bit screen without the compositing extension has the window drawn through SDL's
// renderer, which loads Mesa's software OpenGL driver.
INSTANTIATE_TEST_SUITE_P(screen, run_by_hand,
                         testing::Values(screen_case{"of_24_bits", 24, {}},
                                         screen_case{"of_30_bits_through_the_renderer",
                                                     30,
                                                     {"-extension", "Composite"}}),
                         case_name());

} // namespace
