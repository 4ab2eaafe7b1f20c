// The depth read at the process level: hostile console input gives either a depth (and then,
// with no display to open a window on, the graphics error) or the clear message and status 2.
#include "case_name.h"
#include "child_process.h"
#include "expected_texts.h"
#include "program.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;
using e2e::console_text;
using process_support::child_process;
using process_support::env_unset;

namespace {

const std::string prompt = console_text(expected::prompt);

struct console_case {
    const char* what;
    std::string typed; // written, then standard input is closed
    int status;
    const char* message; // on stderr for status 2, on stdout for status 1
};

const std::string refused = console_text(expected::refused_depth);
const std::string too_deep = console_text(expected::too_deep);
const std::string no_window = console_text(expected::no_window);

const console_case console_cases[] = {
    {"closed at once", "", 2, refused.c_str()},
    {"blanks only", "   \n\t \n\n", 2, refused.c_str()},
    {"a sign alone", "-\n", 2, refused.c_str()},
    {"letters", "abc\n", 2, refused.c_str()},
    {"2^31", "2147483648\n", 2, too_deep.c_str()},
    {"99999999999", "99999999999\n", 2, too_deep.c_str()},
    {"40,000 digits", std::string(40000, '9') + "\n", 2, too_deep.c_str()},
    {"a sign and 40,000 digits", "+" + std::string(40000, '9') + "\n", 2, too_deep.c_str()},
    {"binary bytes", "\x01\xff\xfe\x80\n", 2, refused.c_str()},
    {"a NUL before the number", std::string("\0005\n", 3), 2, refused.c_str()},
    {"a megabyte of letters", std::string(1 << 20, 'x'), 2, refused.c_str()},
    {"one above the bound", "1001\n", 2, too_deep.c_str()},
    {"the int maximum", "2147483647\n", 2, too_deep.c_str()},
    {"the bound", "1000\n", 1, no_window.c_str()},
    {"the int minimum", "-2147483648\n", 1, no_window.c_str()},
    // Any number below 1 draws nothing, however long.
    {"-2^31 - 1", "-2147483649\n", 1, no_window.c_str()},
    {"minus 40,000 digits", "-" + std::string(40000, '9') + "\n", 1, no_window.c_str()},
    {"plus sign", "+3\n", 1, no_window.c_str()},
    {"blank lines, then a number with letters", "\n\n  5xyz\n", 1, no_window.c_str()},
    {"no end of line", "4", 1, no_window.c_str()},
    {"a megabyte of leading zeros", std::string(1 << 20, '0') + "5\n", 1, no_window.c_str()},
};

void PrintTo(const console_case& c, std::ostream* os) {
    *os << c.what;
}

class console : public testing::TestWithParam<console_case> {};

TEST_P(console, gives_a_defined_outcome) {
    const console_case& c = GetParam();
    child_process koch(e2e::program_command(),
                       {env_unset("DISPLAY"), env_unset("WAYLAND_DISPLAY")});
    ASSERT_TRUE(koch.started()) << koch.error();
    koch.write_stdin(c.typed, 10s); // may stop early: the program stops reading at the number
    koch.close_stdin();
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << c.what << ": still running";
    ASSERT_TRUE(status->exited) << c.what << ": " << status->describe();
    EXPECT_EQ(status->code, c.status) << c.what;
    if (c.status == 2) {
        EXPECT_EQ(koch.stdout_text(), prompt) << c.what;
        EXPECT_EQ(koch.stderr_text(), c.message) << c.what;
    } else {
        EXPECT_EQ(koch.stdout_text(), prompt + c.message) << c.what;
        EXPECT_EQ(koch.stderr_text(), "") << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(hostile_input, console, testing::ValuesIn(console_cases),
                         test_names::case_name_of<&console_case::what>());

} // namespace
