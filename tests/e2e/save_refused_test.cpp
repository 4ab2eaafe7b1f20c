// A file that --save cannot write is refused before the dialogue: the message, status 2, and
// neither the depth's prompt nor a window.
#include "case_name.h"
#include "child_process.h"
#include "program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using e2e::console_text;
using process_support::child_process;
using process_support::env_unset;

namespace {

struct refused_case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;
};

std::string cannot_save(const std::string& file, const std::string& why) {
    return console_text("koch: cannot save the picture to " + file + ": " + why + "\n");
}

// /sys takes no new files, not even from root.
const refused_case refused_cases[] = {
    {"a missing folder",
     {"--save", "/no-such-koch-folder/curve.png"},
     cannot_save("/no-such-koch-folder/curve.png", "No such file or directory")},
    {"no permission",
     {"--save", "/sys/koch-curve.png"},
     cannot_save("/sys/koch-curve.png", "Permission denied")},
    {"a directory", {"--save", "/tmp"}, cannot_save("/tmp", "it is a directory")},
    {"an empty name", {"--save", ""}, console_text("koch: --save needs a file name\n")},
    {"no name", {"--save"}, console_text("koch: --save needs a file name\n")},
};

void PrintTo(const refused_case& c, std::ostream* os) {
    *os << c.what;
}

class save_refused : public testing::TestWithParam<refused_case> {};

// The depth is typed too: a dialogue that started would read it and go on to the window.
TEST_P(save_refused, before_the_dialogue) {
    const refused_case& c = GetParam();
    child_process koch(e2e::program_command(c.arguments),
                       {env_unset("DISPLAY"), env_unset("WAYLAND_DISPLAY")});
    ASSERT_TRUE(koch.started()) << koch.error();
    koch.write_stdin("4\n", 10s);
    koch.close_stdin();
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << c.what << ": still running";
    ASSERT_TRUE(status->exited) << c.what << ": " << status->describe();
    EXPECT_EQ(status->code, 2) << c.what;
    EXPECT_EQ(koch.stdout_text(), "") << c.what;
    EXPECT_EQ(koch.stderr_text(), c.message) << c.what;
}

INSTANTIATE_TEST_SUITE_P(unwritable, save_refused, testing::ValuesIn(refused_cases),
                         test_names::case_name_of<&refused_case::what>());

} // namespace
