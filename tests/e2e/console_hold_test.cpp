// The Windows build started with a console of its own, as Explorer starts it (wine's `start`
// makes a new console), or from a command prompt in a console that the prompt keeps: after a
// refused depth the console stays until Enter only in the first case, and a successful run never
// waits. Typed through the X server into wine's console window.
#include "child_process.h"
#include "expected_texts.h"
#include "typical_run.h"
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
    std::string console_title;      // of wine's console window, once the program runs in it
    const char* typed;
    bool held;
};

const hold_case hold_cases[] = {
    // Titled with the path at first, and with the name that the program gives a console of its own.
    {"alone_after_letters", {exe}, expected::console_title, "abc\n", true},
    {"alone_after_a_depth_above_the_bound", {exe}, expected::console_title, "1001\n", true},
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

// Wine's console window of a case, closed at its end whatever the outcome: a console left open
// keeps its programs running and would take the next case's keys.
class console_window {
public:
    // Waits for the window titled `title`.
    console_window(x_support::x_client& x, const std::string& title) : m_x(x) {
        m_id = x.find_window(title, 20s);
    }
    ~console_window() {
        if (m_id != 0 && m_x.window_exists(m_id) && m_x.close_window(m_id))
            wait_until([&] { return !m_x.window_exists(m_id); }, 5s);
    }
    console_window(const console_window&) = delete;
    console_window& operator=(const console_window&) = delete;

    x_support::window_id id() const { return m_id; }

private:
    x_support::x_client& m_x;
    x_support::window_id m_id = 0;
};

testing::AssertionResult no_window_titled(x_support::x_client& x, const std::string& title) {
    if (wait_until([&] { return x.find_window(title, 0ms) == 0; }, 5s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "a window \"" << title << "\" is left from an earlier run: its keys would go there";
}

child_process start_in_new_console(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {KOCH_WINE_LOADER, "start", "/wait"};
    argv.insert(argv.end(), command.begin(), command.end());
    return child_process(argv);
}

TEST_P(console_hold, keeps_the_console_only_where_it_would_close_with_the_message) {
    const hold_case& c = GetParam();
    x_support::x_client x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(no_window_titled(x, exe));
    ASSERT_TRUE(no_window_titled(x, c.console_title));
    child_process koch = start_in_new_console(c.start);
    ASSERT_TRUE(koch.started()) << koch.error();
    const console_window window(x, c.console_title);
    const x_support::window_id console = window.id();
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

// A whole dialogue that goes well ends its console with it, without asking for anything. (A
// window closed by the user ends the process at once, past the end of main where the console
// would be held.)
TEST_F(console_hold, is_not_asked_after_a_whole_run) {
    x_support::x_client x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(no_window_titled(x, exe));
    ASSERT_TRUE(no_window_titled(x, expected::console_title));
    child_process koch = start_in_new_console({exe});
    ASSERT_TRUE(koch.started()) << koch.error();
    const console_window console(x, expected::console_title);
    ASSERT_NE(console.id(), 0u);
    ASSERT_TRUE(x.type(console.id(), "1\n"));
    const x_support::window_id window = x.find_window(expected::window_title, 20s);
    ASSERT_NE(window, 0u) << "no graphics window";
    x.focus(window);
    const auto lit = [&](int px, int py) { return x.capture(window).is_lit(px, py); };
    const auto shows = [&](int px, int py) { return wait_until([&] { return lit(px, py); }, 5s); };
    ASSERT_TRUE(wait_until([&] { return x.capture(window).count_lit(10, 10, 200, 8) > 0; }, 10s));
    // Each end of the base segment clicked until its circle shows, in case the program was not
    // listening yet.
    for (const auto& p : {fixtures::base_start, fixtures::base_end}) {
        const int px = int(p.first), py = int(p.second);
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            x.click(window, px, py, 1);
            shown = wait_until([&] { return lit(px + 2, py); }, 1500ms);
        }
        ASSERT_TRUE(shown) << "no circle at (" << px << ", " << py << ")";
    }
    ASSERT_TRUE(x.key(window, "Return"));
    const int rx = int(fixtures::reference_start.first) + 2;
    const int ry = int(fixtures::reference_start.second);
    ASSERT_TRUE(shows(rx, ry)) << "no generator step";
    // A right click alone ends the generator; depth 1 draws the base segment, then the closing
    // text.
    x.click(window, 600, 450, 3);
    ASSERT_TRUE(wait_until(
        [&] {
            return !lit(rx, ry) &&
                   lit(int(fixtures::base_start.first) + 50, int(fixtures::base_start.second));
        },
        10s))
        << "no curve drawn";
    ASSERT_TRUE(wait_until([&] { return x.capture(window).count_lit(10, 10, 200, 8) > 0; }, 5s))
        << "no closing text";
    ASSERT_TRUE(x.key(window, "Return"));
    const auto status = koch.wait_for_exit(10s);
    ASSERT_TRUE(status) << "still running after the closing key";
    EXPECT_EQ(status->code, 0) << status->describe();
}

} // namespace
