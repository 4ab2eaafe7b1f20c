// Tests of the support library against a bare Xlib window (probe_window) and small shell
// programs. The window tests need an X server in $DISPLAY, e.g. Xvfb.
#include "case_name.h"
#include "child_process.h"
#include "wait_until.h"
#include "x_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using process_support::child_process;
using process_support::env_set;
using process_support::env_unset;
using x_support::x_client;

constexpr int rect_x = 100, rect_y = 60, rect_w = 200, rect_h = 120;
constexpr std::uint32_t white = 0xffffff;

// True while `pid` is a live process (not gone and not a zombie).
bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A probe window with a title no other test's window shares.
class probe_window : public ::testing::Test {
protected:
    void start(const std::string& mode = "plain") {
        static int serial = 0;
        m_title = "probe " + std::to_string(getpid()) + "." + std::to_string(++serial);
        ASSERT_TRUE(m_x.ok()) << "cannot open the X display; run under Xvfb with DISPLAY set";
        m_probe = std::make_unique<child_process>(std::vector<std::string>{
            PROBE_WINDOW_PATH, m_title, std::to_string(rect_x), std::to_string(rect_y),
            std::to_string(rect_w), std::to_string(rect_h), mode});
        ASSERT_TRUE(m_probe->started()) << m_probe->error();
        m_win = m_x.find_window(m_title, 10s);
        ASSERT_NE(m_win, 0u) << "probe window not found; stderr: " << m_probe->stderr_text();
        ASSERT_TRUE(m_probe->wait_for_output("ready\n", 10s));
    }

    // Waits for `line` in the probe's log after `m_seen`, and moves `m_seen` past it, so that
    // repeated events are matched one each.
    bool logged(const std::string& line) {
        if (!m_probe->wait_for_output(line + "\n", 5s, m_seen))
            return false;
        m_seen = m_probe->stdout_text().find(line + "\n", m_seen) + line.size() + 1;
        return true;
    }

    x_client m_x;
    std::string m_title;
    std::unique_ptr<child_process> m_probe;
    x_support::window_id m_win = 0;
    std::size_t m_seen = 0;
};

struct placement {
    const char* mode;
    int root_x, root_y;
};
// Named by its mode in test lists, which would otherwise show the struct's bytes, pointer and all.
void PrintTo(const placement& p, std::ostream* os) {
    *os << p.mode;
}

class probe_placement : public probe_window, public ::testing::WithParamInterface<placement> {};

// Found whether titled by WM_NAME or only _NET_WM_NAME, and whether a direct child of the root
// or nested in a frame; clicks land at window coordinates in each case.
TEST_P(probe_placement, is_found_measured_and_clicked_in_window_coordinates) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam().mode));
    EXPECT_EQ(m_x.title(m_win), m_title);
    auto g = m_x.geometry(m_win);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 640);
    EXPECT_EQ(g->height, 480);
    EXPECT_EQ(g->root_x, GetParam().root_x);
    EXPECT_EQ(g->root_y, GetParam().root_y);
    ASSERT_TRUE(m_x.click(m_win, 10, 20));
    EXPECT_TRUE(logged("button 1 at 10,20")) << m_probe->stdout_text();
}

INSTANTIATE_TEST_SUITE_P(modes, probe_placement,
                         ::testing::Values(placement{"plain", 0, 0}, placement{"net", 0, 0},
                                           placement{"framed", 70, 70}),
                         test_names::case_name_of<&placement::mode>());

// Two windows with one title, as when another copy of a program is running: the pid picks the
// test's own.
TEST_F(probe_window, a_pid_picks_its_own_window_among_same_titled_ones) {
    ASSERT_NO_FATAL_FAILURE(start());
    child_process twin({PROBE_WINDOW_PATH, m_title, "0", "0", "1", "1"});
    ASSERT_TRUE(twin.wait_for_output("ready\n", 10s)) << twin.stderr_text();
    EXPECT_EQ(m_x.find_window(m_title, 5s, m_probe->pid()), m_win);
    auto theirs = m_x.find_window(m_title, 5s, twin.pid());
    EXPECT_NE(theirs, 0u);
    EXPECT_NE(theirs, m_win);
    EXPECT_EQ(m_x.window_pid(theirs), twin.pid());
    EXPECT_EQ(m_x.find_window(m_title, 200ms, 1), 0u);
}

TEST_F(probe_window, capture_reads_the_rectangles_and_black_around_them) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto img = m_x.capture(m_win);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(img.count(white), rect_w * rect_h);
    EXPECT_EQ(img.count(white, rect_x, rect_y, rect_w, rect_h), rect_w * rect_h);
    EXPECT_EQ(img.count_lit(0, 0, 640, 480), rect_w * rect_h + 20 * 10);
    EXPECT_EQ(img.count(0xff8000, 400, 300, 20, 10), 20 * 10);
    // Corners inside, and the pixels just outside each edge.
    EXPECT_EQ(img.at(rect_x, rect_y), white);
    EXPECT_EQ(img.at(rect_x + rect_w - 1, rect_y + rect_h - 1), white);
    EXPECT_FALSE(img.is_lit(rect_x - 1, rect_y));
    EXPECT_FALSE(img.is_lit(rect_x, rect_y - 1));
    EXPECT_FALSE(img.is_lit(rect_x + rect_w, rect_y + rect_h - 1));
    EXPECT_FALSE(img.is_lit(rect_x + rect_w - 1, rect_y + rect_h));
    // Rectangles hanging off the image are clipped, and reads outside it are black.
    EXPECT_EQ(img.count(0, -10, -10, 20, 20), 100);
    EXPECT_EQ(img.at(-1, 0), 0u);
    EXPECT_EQ(img.at(640, 479), 0u);
}

TEST_F(probe_window, every_button_arrives_where_it_was_clicked) {
    ASSERT_NO_FATAL_FAILURE(start());
    struct press {
        unsigned button;
        int x, y;
    };
    for (press p : {press{1, 0, 0}, press{3, 639, 479}, press{2, 320, 240}, press{4, 5, 470},
                    press{5, 630, 5}, press{1, 0, 0}}) {
        ASSERT_TRUE(m_x.click(m_win, p.x, p.y, p.button));
        std::string line = "button " + std::to_string(p.button) + " at " + std::to_string(p.x) +
                           "," + std::to_string(p.y);
        EXPECT_TRUE(logged(line)) << line << "\n" << m_probe->stdout_text();
    }
}

TEST_F(probe_window, keys_and_text_arrive_with_shift_where_needed) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(m_x.focus(m_win));
    for (const char* name : {"Return", "Escape", "Left", "F1", "a", "A", "KP_5", "BackSpace"}) {
        ASSERT_TRUE(m_x.key(name)) << name;
        EXPECT_TRUE(logged(std::string("key ") + name)) << name << "\n" << m_probe->stdout_text();
    }
    ASSERT_TRUE(m_x.type(m_win, "aZ1!?-_ \n"));
    for (const char* name :
         {"a", "Z", "1", "exclam", "question", "minus", "underscore", "space", "Return"})
        EXPECT_TRUE(logged(std::string("key ") + name)) << name << "\n" << m_probe->stdout_text();
    EXPECT_FALSE(m_x.key("no_such_keysym"));
    EXPECT_FALSE(m_x.type("\x01"));
}

TEST_F(probe_window, close_box_ends_the_program_with_status_zero) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(m_x.close_window(m_win));
    auto status = m_probe->wait_for_exit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_NE(m_probe->stdout_text().find("closing\n"), std::string::npos);
    EXPECT_TRUE(polling::wait_until([&] { return !m_x.window_exists(m_win); }, 5s));
}

// Requests about a window that does not exist fail quietly instead of ending the process, and
// the connection stays usable afterwards.
TEST_F(probe_window, a_missing_window_is_reported_not_fatal) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(m_x.close_window(m_win));
    ASSERT_TRUE(m_probe->wait_for_exit(10s));
    ASSERT_TRUE(polling::wait_until([&] { return !m_x.window_exists(m_win); }, 5s));
    EXPECT_FALSE(m_x.geometry(m_win));
    EXPECT_TRUE(m_x.capture(m_win).empty());
    EXPECT_FALSE(m_x.click(m_win, 1, 1));
    EXPECT_FALSE(m_x.focus(m_win));
    EXPECT_TRUE(m_x.title(m_win).empty());

    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(m_x.find_window(m_title, 300ms), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    EXPECT_TRUE(m_x.window_exists(m_x.root()));
}

// A client whose display did not open fails every call in the same way instead of crashing.
TEST(x_client, without_a_connection_every_call_fails) {
    x_client x(":65000");
    ASSERT_FALSE(x.ok());
    const x_support::window_id win = 1;
    EXPECT_EQ(x.find_window("any", 0ms), 0u);
    EXPECT_EQ(x.window_pid(win), 0);
    EXPECT_EQ(x.title(win), "");
    EXPECT_FALSE(x.geometry(win));
    EXPECT_FALSE(x.move(win, 1, 1));
    EXPECT_FALSE(x.press(1));
    EXPECT_FALSE(x.release(1));
    EXPECT_FALSE(x.click(win, 1, 1));
    EXPECT_FALSE(x.focus(win));
    EXPECT_FALSE(x.key("a"));
    EXPECT_FALSE(x.type("a"));
    EXPECT_TRUE(x.capture(win).empty());
    EXPECT_FALSE(x.close_window(win));
    EXPECT_FALSE(x.destroy_window(win));
    EXPECT_FALSE(x.kill_client(win));
    EXPECT_FALSE(x.move_resize(win, 640, 480));
    EXPECT_FALSE(x.window_exists(win));
    EXPECT_FALSE(x.is_viewable(win));
    x.sync();
}

TEST(child_process, echoes_stdin_and_reports_a_clean_exit) {
    child_process cat({"cat"});
    ASSERT_TRUE(cat.started()) << cat.error();
    ASSERT_TRUE(cat.write_stdin("hello\n"));
    EXPECT_TRUE(cat.wait_for_output("hello\n", 5s));
    cat.close_stdin();
    auto status = cat.wait_for_exit(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success()) << status->describe();
    EXPECT_EQ(cat.stdout_text(), "hello\n");
    EXPECT_FALSE(cat.write_stdin("late")); // closed: no write, and no SIGPIPE
}

TEST(child_process, keeps_stderr_apart_and_returns_the_exit_code) {
    child_process sh({"sh", "-c", "echo out; echo oops >&2; exit 3"});
    auto status = sh.wait_for_exit(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 3);
    EXPECT_FALSE(status->success());
    EXPECT_EQ(sh.stdout_text(), "out\n");
    EXPECT_EQ(sh.stderr_text(), "oops\n");
}

TEST(child_process, environment_changes_set_replace_and_unset) {
    setenv("SUPPORT_TEST_KEPT", "kept", 1);
    setenv("SUPPORT_TEST_DROPPED", "present", 1);
    setenv("SUPPORT_TEST_REPLACED", "old", 1);
    child_process sh({"sh", "-c",
                      "echo \"$SUPPORT_TEST_KEPT ${SUPPORT_TEST_DROPPED-unset} "
                      "$SUPPORT_TEST_REPLACED $SUPPORT_TEST_NEW\""},
                     {env_unset("SUPPORT_TEST_DROPPED"), env_set("SUPPORT_TEST_REPLACED", "new"),
                      env_set("SUPPORT_TEST_NEW", "added")});
    ASSERT_TRUE(sh.wait_for_exit(5s));
    EXPECT_EQ(sh.stdout_text(), "kept unset new added\n");
}

TEST(child_process, writes_to_a_child_that_has_exited_fail_without_killing_the_test) {
    child_process done({"true"});
    ASSERT_TRUE(done.wait_for_exit(5s));
    EXPECT_FALSE(done.write_stdin(std::string(1 << 20, 'x'), 1s));
}

TEST(child_process, a_program_that_cannot_start_is_reported) {
    for (const char* program :
         {"no-such-program-for-support-tests", "/nonexistent/program", "/etc/passwd"}) {
        child_process bad({program});
        EXPECT_FALSE(bad.started()) << program;
        EXPECT_FALSE(bad.error().empty()) << program;
        EXPECT_FALSE(bad.wait_for_exit(10ms)) << program;
    }
}

TEST(child_process, a_sleeper_outlasts_its_time_out_and_is_killed) {
    child_process sleeper({"sleep", "30"});
    ASSERT_TRUE(sleeper.started());
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(sleeper.wait_for_exit(200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_TRUE(sleeper.running());
    sleeper.kill();
    auto status = sleeper.poll_exit();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, SIGKILL);
    EXPECT_FALSE(alive(sleeper.pid()));
}

// A test that fails half way leaves its child to the destructor, which must neither leave the
// child (nor what it started) running nor hang on the pipes a grandchild still holds.
TEST(child_process, destructor_kills_the_child_and_its_descendants) {
    pid_t child = 0, grandchild = 0;
    auto begin = std::chrono::steady_clock::now();
    {
        child_process sh({"sh", "-c", "sleep 30 & echo $!; wait"});
        ASSERT_TRUE(sh.wait_for_output("\n", 5s));
        child = sh.pid();
        grandchild = std::atoi(sh.stdout_text().c_str());
        ASSERT_GT(grandchild, 0);
        ASSERT_TRUE(alive(grandchild));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_FALSE(alive(child));
    EXPECT_TRUE(polling::wait_until([&] { return !alive(grandchild); }, 5s));
}

TEST(child_process, output_waits_honour_the_offset_and_stop_at_end_of_stream) {
    child_process sh({"sh", "-c", "echo tick; sleep 0.2; echo tick; echo end"});
    ASSERT_TRUE(sh.wait_for_output("tick\n", 5s));
    EXPECT_TRUE(sh.wait_for_output("tick\n", 5s, 1)); // the second tick
    EXPECT_EQ(sh.stdout_text().substr(0, 10), "tick\ntick\n");
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(sh.wait_for_output("never", 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_FALSE(sh.wait_for_stderr("never", 20s));
}

TEST(child_process, collects_large_output_on_both_streams) {
    child_process sh({"sh", "-c", "head -c 1000000 /dev/zero; head -c 300000 /dev/zero >&2"});
    ASSERT_TRUE(sh.wait_for_exit(10s));
    EXPECT_EQ(sh.stdout_text().size(), 1000000u);
    EXPECT_EQ(sh.stderr_text().size(), 300000u);
}

} // namespace
