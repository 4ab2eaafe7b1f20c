// The Windows build started with a console of its own, as Explorer starts it (wine's `start`
// makes a new console), or from a command prompt in a console that the prompt keeps: after a
// refused depth the console stays until Enter only in the first case, and a successful run never
// waits. Typed through the X server into wine's console window.
#include "child_process.h"
#include "expected_texts.h"
#include "wait_until.h"
#include "x_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using polling::wait_until;
using process_support::child_process;

// The program's Windows path on wine's drive for the root folder.
std::string windows_path(const std::string& path) {
    std::string p = "Z:" + path;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

const std::string exe = windows_path(KOCH_WINDOWS_EXE_PATH);

struct hold_case {
    const char* name;
    std::vector<std::string> start; // after wine's `start /wait`, which makes the console
    std::string console_title;      // of wine's console window: what runs in it first
    const char* typed;
    bool held;
};

const hold_case hold_cases[] = {
    {"alone_after_letters", {exe}, exe, "abc\n", true},
    {"alone_after_a_depth_above_the_bound", {exe}, exe, "1001\n", true},
    {"from_a_command_prompt", {"cmd", "/c", exe}, "C:\\windows\\system32\\cmd.exe", "abc\n", false},
};

void PrintTo(const hold_case& c, std::ostream* os) {
    *os << c.name;
}

class console_hold : public testing::TestWithParam<hold_case> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            FAIL() << "needs an X display for wine's console window";
    }
};

child_process start_in_new_console(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {KOCH_WINE_LOADER, "start", "/wait"};
    argv.insert(argv.end(), command.begin(), command.end());
    return child_process(argv);
}

TEST_P(console_hold, keeps_the_console_only_where_it_would_close_with_the_message) {
    const hold_case& c = GetParam();
    x_support::x_client x;
    ASSERT_TRUE(x.ok());
    child_process koch = start_in_new_console(c.start);
    ASSERT_TRUE(koch.started()) << koch.error();
    const x_support::window_id console = x.find_window(c.console_title, 20s);
    ASSERT_NE(console, 0u) << "no console window \"" << c.console_title << "\"";
    // The prompt shows before the console reads; keys typed earlier would still be read.
    ASSERT_TRUE(x.type(console, c.typed));

    if (!c.held) {
        const auto status = koch.wait_for_exit(10s);
        ASSERT_TRUE(status) << "still running after the refused depth";
        EXPECT_EQ(status->code, 2) << status->describe();
        return;
    }
    // Without the hold the program ends within a tenth of a second of the refusal.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(koch.running()) << "the console closed with the message";
    ASSERT_TRUE(x.key(console, "Return"));
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << "still running after Enter";
    EXPECT_EQ(status->code, 2) << status->describe();
}

INSTANTIATE_TEST_SUITE_P(wine_consoles, console_hold, testing::ValuesIn(hold_cases),
                         [](const testing::TestParamInfo<hold_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A run that goes well ends with its window, console and all, without asking for anything.
TEST_F(console_hold, is_not_asked_after_a_successful_run) {
    x_support::x_client x;
    ASSERT_TRUE(x.ok());
    child_process koch = start_in_new_console({exe});
    ASSERT_TRUE(koch.started()) << koch.error();
    const x_support::window_id console = x.find_window(exe, 20s);
    ASSERT_NE(console, 0u);
    ASSERT_TRUE(x.type(console, "5\n"));
    const x_support::window_id window = x.find_window(expected::window_title, 20s);
    ASSERT_NE(window, 0u) << "no graphics window";
    ASSERT_TRUE(x.close_window(window));
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << "still running after its window was closed";
    EXPECT_EQ(status->code, 0) << status->describe();
}

} // namespace
