// The program on a pseudo-terminal of its own, as a terminal emulator runs it from the desktop
// entry: the leader of the terminal's session. After a refused depth it asks for Enter before it
// ends, since the emulator would close the window with the message; run by a shell that leads
// the session (its child, as a command typed at the prompt), it ends at once. On pipes it never
// waits (console_test.cpp).
#include "case_name.h"
#include "program.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The program started on a new pseudo-terminal, either as its session's leader or as the child
// of a process that leads the session and waits for it, as a shell does.
class on_own_terminal {
public:
    explicit on_own_terminal(bool leader) {
        std::vector<std::string> argv = e2e::program_command();
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 &&
                std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
                env.push_back(*e);
        env.push_back(nullptr);
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 24;
        m_pid = forkpty(&m_master, nullptr, nullptr, &size);
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (!leader) {
                const pid_t program = fork();
                if (program == 0) {
                    execve(args[0], args.data(), env.data());
                    _exit(127);
                }
                int status = 0;
                waitpid(program, &status, 0);
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128);
            }
            execve(args[0], args.data(), env.data());
            _exit(127);
        }
    }
    ~on_own_terminal() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            close(m_master);
    }
    on_own_terminal(const on_own_terminal&) = delete;
    on_own_terminal& operator=(const on_own_terminal&) = delete;

    bool started() const { return m_pid > 0 && m_master >= 0; }
    void type(const std::string& text) {
        ASSERT_EQ(write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // What the terminal shows so far, once it holds `needle` or `limit` has passed.
    bool shows(const std::string& needle, std::chrono::milliseconds limit) {
        return polling::wait_until(
            [&] {
                read_available();
                return m_text.find(needle) != std::string::npos;
            },
            limit);
    }
    const std::string& text() const { return m_text; }
    // The exit status once the program (or the process leading for it) has ended.
    std::optional<int> ended(std::chrono::milliseconds limit) {
        polling::wait_until(
            [&] {
                read_available();
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_status.has_value();
            },
            limit);
        return m_status;
    }

private:
    void read_available() {
        pollfd p{m_master, POLLIN, 0};
        char buffer[4096];
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
            const ssize_t got = read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                return;
            m_text.append(buffer, static_cast<std::size_t>(got));
        }
    }

    pid_t m_pid = -1;
    int m_master = -1;
    std::string m_text;
    std::optional<int> m_status;
};

struct owner_case {
    const char* name;
    bool leader;
    const char* typed;
    const char* message;
    bool held;
};

void PrintTo(const owner_case& c, std::ostream* os) {
    *os << c.name;
}

const char* const hold_line = "koch: press Enter to close this window";

const owner_case owner_cases[] = {
    {"leader_after_letters", true, "abc\n", "koch: the depth must be a whole number", true},
    {"leader_after_a_depth_above_the_bound", true, "50000\n",
     "koch: the depth must be at most 1000", true},
    {"leader_after_a_depth_beyond_int", true, "99999999999\n",
     "koch: the depth must be at most 1000", true},
    {"run_by_a_shell", false, "abc\n", "koch: the depth must be a whole number", false},
};

class terminal_owner : public testing::TestWithParam<owner_case> {};

TEST_P(terminal_owner, waits_for_enter_only_where_the_terminal_is_its_own) {
    const owner_case& c = GetParam();
    on_own_terminal koch(c.leader);
    ASSERT_TRUE(koch.started());
    ASSERT_TRUE(koch.shows("vvedite glubinu fractala", 10s)) << koch.text();
    koch.type(c.typed);
    ASSERT_TRUE(koch.shows(c.message, 10s)) << koch.text();
    if (!c.held) {
        const auto status = koch.ended(10s);
        ASSERT_TRUE(status) << "still running after the refused depth: " << koch.text();
        EXPECT_EQ(*status, 2);
        EXPECT_EQ(koch.text().find(hold_line), std::string::npos) << koch.text();
        return;
    }
    ASSERT_TRUE(koch.shows(hold_line, 10s)) << koch.text();
    // Without the hold the program ends within a tenth of a second of the refusal. Keys other
    // than Enter do not end it.
    koch.type("x");
    EXPECT_FALSE(koch.ended(1500ms)) << "the terminal closed with the message: " << koch.text();
    koch.type("\n");
    const auto status = koch.ended(10s);
    ASSERT_TRUE(status) << "still running after Enter: " << koch.text();
    EXPECT_EQ(*status, 2);
}

INSTANTIATE_TEST_SUITE_P(terminals, terminal_owner, testing::ValuesIn(owner_cases),
                         test_names::case_name());

} // namespace
