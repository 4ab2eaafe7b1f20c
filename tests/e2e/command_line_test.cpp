// What the program answers from its command line: the help and the version, each with status 0
// and without the dialogue; any other argument leaves the dialogue as it is.
#include "case_name.h"
#include "child_process.h"
#include "program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_unset;

namespace {

const std::string prompt = "vvedite glubinu fractala (luchshe ~5)\n";

struct argument_case {
    const char* name;
    std::vector<std::string> args;
    const char* begins; // what standard output begins with
    const char* holds;  // and holds somewhere
    int status;         // with standard input closed at once
};

void PrintTo(const argument_case& c, std::ostream* os) {
    *os << c.name;
}

const argument_case argument_cases[] = {
    {"help", {"--help"}, "Usage: koch", "Exit status:\n  0  after a full run", 0},
    {"help_among_others", {"5", "--help", "-x"}, "Usage: koch", "  3  the connection", 0},
    {"version", {"--version"}, "koch " KOCH_VERSION "\n", "", 0},
    // The dialogue, which reads no depth from standard input closed at once.
    {"a_depth", {"5"}, prompt.c_str(), "", 2},
    {"a_near_miss", {"-help", "--versio", "help"}, prompt.c_str(), "", 2},
};

class command_line : public testing::TestWithParam<argument_case> {};

TEST_P(command_line, answers_help_and_version_and_ignores_the_rest) {
    const argument_case& c = GetParam();
    std::vector<std::string> argv = e2e::program_command();
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    child_process koch(argv, {env_unset("DISPLAY"), env_unset("WAYLAND_DISPLAY")});
    ASSERT_TRUE(koch.started()) << koch.error();
    koch.close_stdin();
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(status->exited) << status->describe();
    EXPECT_EQ(status->code, c.status);
    const std::string out = koch.stdout_text();
    EXPECT_EQ(out.rfind(c.begins, 0), 0u) << out;
    EXPECT_NE(out.find(c.holds), std::string::npos) << out;
    if (c.status == 0) {
        EXPECT_EQ(out.find(prompt), std::string::npos) << "the dialogue started";
        EXPECT_EQ(koch.stderr_text(), "");
        EXPECT_EQ(out.back(), '\n');
    }
}

INSTANTIATE_TEST_SUITE_P(arguments, command_line, testing::ValuesIn(argument_cases),
                         test_names::case_name());

} // namespace
