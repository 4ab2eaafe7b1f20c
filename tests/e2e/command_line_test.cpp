// What the program answers from its command line: the help (each platform's own) and the
// version, each with status 0 and without the dialogue; any other argument refused with a
// one-line usage and status 2, before the dialogue starts.
#include "case_name.h"
#include "child_process.h"
#include "program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_unset;

namespace {

struct outcome {
    int status;
    std::string out, err;
};

// The program with `args`, standard input closed at once and no display.
outcome run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = e2e::program_command();
    argv.insert(argv.end(), args.begin(), args.end());
    child_process koch(argv, {env_unset("DISPLAY"), env_unset("WAYLAND_DISPLAY")});
    EXPECT_TRUE(koch.started()) << koch.error();
    koch.close_stdin();
    const auto status = koch.wait_for_exit(10s);
    EXPECT_TRUE(status) << "still running";
    EXPECT_TRUE(status && status->exited) << (status ? status->describe() : "");
    return {status && status->exited ? status->code : -1, koch.stdout_text(), koch.stderr_text()};
}

// The lines of `text` as a terminal shows them, without the line ends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const std::string prompt = e2e::console_text("vvedite glubinu fractala (luchshe ~5)\n");

// The help is the platform's own: the Windows build has no display connection to lose.
TEST(command_line, help_fits_a_terminal_of_80_columns_and_24_rows) {
    const outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    ASSERT_EQ(help.out.rfind("Usage: koch", 0), 0u) << help.out;
    const std::vector<std::string> lines = lines_of(help.out);
    // With the shell's next prompt below it, and a row to spare for one more option.
    EXPECT_LE(lines.size() + 1, 23u) << help.out;
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("1 no window can"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("3 the connection to the display") != std::string::npos,
              !e2e::crlf_line_ends())
        << help.out;
    EXPECT_EQ(help.out.find("/?") != std::string::npos, e2e::crlf_line_ends()) << help.out;
}

struct argument_case {
    const char* name;
    std::vector<std::string> args;
    const char* answer; // "help", "version" or "refused"
};

void PrintTo(const argument_case& c, std::ostream* os) {
    *os << c.name;
}

const argument_case argument_cases[] = {
    {"help", {"--help"}, "help"},
    {"short_help", {"-h"}, "help"},
    {"help_among_others", {"5", "--help", "-x"}, "help"},
    {"version", {"--version"}, "version"},
    {"version_before_help", {"--version", "--help"}, "version"},
    {"a_console_switch", {"/?"}, e2e::crlf_line_ends() ? "help" : "refused"},
    {"an_unknown_option", {"--bogus"}, "refused"},
    {"a_near_miss", {"-help"}, "refused"},
    {"another_near_miss", {"--versio"}, "refused"},
    {"a_word", {"help"}, "refused"},
    {"a_depth", {"5"}, "refused"},
    {"an_empty_argument", {""}, "refused"},
    {"a_lone_dash", {"-"}, "refused"},
};

class command_line_arguments : public testing::TestWithParam<argument_case> {};

TEST_P(command_line_arguments, are_answered_or_refused_before_the_dialogue) {
    const argument_case& c = GetParam();
    const outcome got = run(c.args);
    const std::string answer = c.answer;
    EXPECT_EQ(got.out.find(prompt), std::string::npos) << "the dialogue started";
    if (answer == "help") {
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.out, run({"--help"}).out);
        EXPECT_EQ(got.err, "");
    } else if (answer == "version") {
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.out, e2e::console_text("koch " KOCH_VERSION "\n"));
        EXPECT_EQ(got.err, "");
    } else {
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        const std::vector<std::string> lines = lines_of(got.err);
        ASSERT_EQ(lines.size(), 1u) << got.err;
        EXPECT_EQ(lines[0].rfind("koch: unknown argument \"" + c.args[0] + "\"; usage: koch [", 0),
                  0u)
            << lines[0];
        EXPECT_LE(lines[0].size(), 79u) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(arguments, command_line_arguments, testing::ValuesIn(argument_cases),
                         test_names::case_name());

} // namespace
