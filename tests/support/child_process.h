// A child program with its standard streams on pipes, for tests that run the real binary.
// The child is always reaped: the destructor kills one still running, and the child is set to
// die with the thread that started it (PR_SET_PDEATHSIG), so neither a failing test nor a
// killed test binary leaves it behind. Start it from a thread that outlives it, normally the
// test's own. It runs in its own process group, which kill() signals as a whole.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace process_support {

using namespace std::chrono_literals;

// A change to the child's environment: set `name` to `value`, or remove it when no value.
struct env_change {
    std::string name;
    std::optional<std::string> value;
};
inline env_change env_set(std::string name, std::string value) {
    return {std::move(name), std::move(value)};
}
inline env_change env_unset(std::string name) {
    return {std::move(name), std::nullopt};
}

// How the child ended.
struct exit_status {
    bool exited = false; // true: `code` is the exit status; false: killed by `signal`
    int code = 0;
    int signal = 0;
    double cpu_seconds = 0; // user and system CPU time, from the kernel's account at the end

    bool success() const { return exited && code == 0; }
    std::string describe() const; // "exit 3", "signal 9 (Killed)"
};

// Where the child's standard error goes: a pipe, or the terminal side of a pseudo-terminal in
// raw mode (bytes pass unchanged), for what a program writes only to a terminal. Either way its
// text is stderr_text().
enum class stderr_to { pipe, terminal };
// The size of that terminal as the child asks it (TIOCGWINSZ).
struct terminal_size {
    unsigned short columns = 80, rows = 24;
};

class child_process {
public:
    // Starts argv[0] (searched on PATH when it has no '/') with the parent's environment
    // changed by `env`. The standard descriptors named in `closed` (0, 1 or 2) start closed
    // instead of on pipes; their text stays empty. `size` is the terminal's, when standard error
    // goes to one. Check started() before use.
    explicit child_process(std::vector<std::string> argv, std::vector<env_change> env = {},
                           std::vector<int> closed = {}, stderr_to err = stderr_to::pipe,
                           terminal_size size = {});
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    bool started() const { return m_pid > 0; }
    // Why the start failed; empty when it did not.
    const std::string& error() const { return m_error; }
    pid_t pid() const { return m_pid; }

    // Writes all of `text` unless the child stops reading for `timeout` or has closed its
    // stdin; false then.
    bool write_stdin(std::string_view text, std::chrono::milliseconds timeout = 5s);
    void close_stdin();

    // Everything the child has written so far.
    std::string stdout_text() const;
    std::string stderr_text() const;
    // Waits until the output from byte offset `from` on contains `needle`. Gives up early once
    // the stream has ended without it.
    bool wait_for_output(std::string_view needle, std::chrono::milliseconds timeout,
                         std::size_t from = 0) const;
    bool wait_for_stderr(std::string_view needle, std::chrono::milliseconds timeout,
                         std::size_t from = 0) const;

    // Reaps the child if it ends within `timeout`, then waits briefly for the reader to drain
    // what it wrote. No value if it is still running.
    std::optional<exit_status> wait_for_exit(std::chrono::milliseconds timeout);
    // The status if the child has ended, without waiting.
    std::optional<exit_status> poll_exit() { return wait_for_exit(0ms); }
    bool running() { return started() && !poll_exit(); }
    // SIGKILL to the child and anything it started in its process group, then reaps it.
    void kill();

private:
    struct stream {
        int fd = -1;
        std::string text;
        bool ended = false;
    };
    void read_loop();
    bool wait_for(const stream& which, std::string_view needle, std::chrono::milliseconds timeout,
                  std::size_t from) const;
    bool reap(bool block);

    pid_t m_pid = -1;
    std::string m_error;
    int m_stdin = -1;

    mutable std::mutex m_mutex; // guards both streams' text and ended, and the status
    mutable std::condition_variable m_changed;
    stream m_out;
    stream m_err;
    std::optional<exit_status> m_status;

    std::atomic<bool> m_stop_reading{false};
    std::thread m_reader;
};

} // namespace process_support
