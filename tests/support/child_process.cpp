/*
 * Runs a program as a child process and collects what it writes. The constructor prepares the
 * strings, pipes and pointers, forks, and learns over a close-on-exec pipe whether exec worked;
 * only then does it set m_pid and start the reader thread. That thread appends both output streams
 * under m_mutex and signals m_changed, on which the waiting methods sleep. A started child is
 * reaped in reap(), which stores the status once, so that later waits and kills leave the pid
 * alone. The destructor kills, lets the reader drain, joins it and then closes the descriptors.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>

extern char** environ;

namespace process_support {

namespace {

std::once_flag g_sigpipe_once;

// Writes to the stdin of a child that has exited must fail with EPIPE, not kill the test.
void ignore_sigpipe() {
    std::call_once(g_sigpipe_once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Changes apply in order, so a later one for the same name wins. The old entry is removed even
// when a new value follows, which leaves one entry for that name.
std::vector<std::string> make_environment(const std::vector<env_change>& changes) {
    std::vector<std::string> result;
    for (char** e = environ; e && *e; ++e)
        result.emplace_back(*e);
    for (const auto& change : changes) {
        // With the '=' in the prefix, a change to PATH leaves an entry such as PATHEXT=x alone.
        std::string prefix = change.name + "=";
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](const std::string& entry) {
                                        return entry.compare(0, prefix.size(), prefix) == 0;
                                    }),
                     result.end());
        if (change.value)
            result.push_back(prefix + *change.value);
    }
    return result;
}

// The child has no safe way to search PATH between fork and exec, so it is done beforehand.
std::string resolve_program(const std::string& name, const std::vector<std::string>& env) {
    if (name.find('/') != std::string::npos)
        return name;
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    // The search follows the PATH the child will get, not the test's own; the default above serves
    // only when that environment has none.
    for (const auto& entry : env)
        if (entry.compare(0, 5, "PATH=") == 0)
            path = entry.substr(5);
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty element means the current directory: with PATH ":/bin", the name "koch" is
        // tried as "./koch" and then as "/bin/koch".
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// The result points into `strings`, which must stay alive and unchanged until exec. The null at
// the end is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// The -1 makes a second call do nothing; closing the old number again could hit a descriptor
// opened since.
void close_fd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

exit_status decode(int status) {
    exit_status result;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace

std::string exit_status::describe() const {
    if (exited)
        return "exit " + std::to_string(code);
    const char* name = strsignal(signal);
    return "signal " + std::to_string(signal) + " (" + (name ? name : "?") + ")";
}

child_process::child_process(std::vector<std::string> argv, std::vector<env_change> env,
                             std::vector<int> closed, stderr_to err_kind, terminal_size size) {
    ignore_sigpipe();
    if (argv.empty()) {
        m_error = "no program given";
        return;
    }
    // Built before the fork because the child may not allocate: another thread could have held the
    // allocator's lock at that moment.
    std::vector<std::string> environment = make_environment(env);
    std::string program = resolve_program(argv[0], environment);
    if (program.empty()) {
        m_error = argv[0] + ": not found on PATH";
        return;
    }
    std::vector<char*> argv_pointers = pointers(argv);
    std::vector<char*> env_pointers = pointers(environment);

    int in[2], out[2], err[2], exec_error[2];
    // Close-on-exec keeps these descriptors out of the new program, where a stray write end would
    // hide the end of a stream. The copies dup2 makes below do not carry the flag, so they survive
    // exec.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(exec_error, O_CLOEXEC) ||
        (err_kind == stderr_to::pipe && pipe2(err, O_CLOEXEC))) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    if (err_kind == stderr_to::terminal) {
        // err[0] is the side the test reads, err[1] the terminal the child writes to.
        termios raw{};
        // Raw mode turns off output processing, so "\n" does not reach the test as "\r\n".
        cfmakeraw(&raw);
        winsize window{};
        window.ws_col = size.columns;
        window.ws_row = size.rows;
        if (openpty(&err[0], &err[1], nullptr, &raw, &window) != 0) {
            m_error = std::string("openpty: ") + std::strerror(errno);
            return;
        }
        for (int fd : err)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after the prctl call. If it died before,
        // getppid() already names another process and the child leaves by itself.
        if (getppid() != parent)
            _exit(127);
        // Exec keeps ignored signals ignored and the signal mask as it is, so both are reset;
        // otherwise the program would start with SIGPIPE ignored.
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &default_action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Must follow the dup2 calls, which would open these descriptors again.
        for (int fd : closed)
            if (fd >= 0 && fd <= 2)
                ::close(fd);
        execve(program.c_str(), argv_pointers.data(), env_pointers.data());
        int code = errno;
        ssize_t ignored = write(exec_error[1], &code, sizeof code);
        (void)ignored;
        // Not exit(): the fork copied the parent's exit handlers and unflushed stdio buffers,
        // which must not run or be written a second time.
        _exit(127);
    }
    // The parent has to drop its copies of the child's ends. With out[1] open the reader would
    // never see the end of the output, and with exec_error[1] open the read below would not return
    // after a successful exec.
    int child_ends[] = {in[0], out[1], err[1], exec_error[1]};
    for (int& fd : child_ends)
        close_fd(fd);
    m_stdin = in[1];
    m_out.fd = out[0];
    m_err.fd = err[0];
    if (pid < 0) {
        m_error = std::string("fork: ") + std::strerror(errno);
        close_fd(exec_error[0]);
        close_fd(m_stdin);
        close_fd(m_out.fd);
        close_fd(m_err.fd);
        return;
    }
    setpgid(pid, pid); // also here, so kill() cannot run before the child has its own group

    // The error pipe closes on a successful exec; otherwise it carries exec's errno.
    int code = 0;
    ssize_t n;
    do
        n = read(exec_error[0], &code, sizeof code);
    while (n < 0 && errno == EINTR);
    close_fd(exec_error[0]);
    // On a failed exec the child is about to leave, so this wait is short and no zombie stays.
    // m_pid is still -1, which keeps started() false.
    if (n > 0) {
        m_error = program + ": " + std::strerror(code);
        waitpid(pid, nullptr, 0);
        close_fd(m_stdin);
        close_fd(m_out.fd);
        close_fd(m_err.fd);
        return;
    }
    m_pid = pid;
    // When the child does not read, a full pipe now gives EAGAIN instead of blocking, which lets
    // write_stdin keep to its timeout.
    fcntl(m_stdin, F_SETFL, fcntl(m_stdin, F_GETFL) | O_NONBLOCK);
    m_reader = std::thread([this] { read_loop(); });
}

child_process::~child_process() {
    close_stdin();
    if (started() && !m_status)
        kill();
    if (m_reader.joinable()) {
        // A descendant may still hold the pipes open; do not wait for it for long.
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait releases the mutex while it sleeps, so the reader can go on storing output and
        // mark the streams ended.
        m_changed.wait_for(lock, 1s, [&] { return m_out.ended && m_err.ended; });
        lock.unlock();
        m_stop_reading = true;
        m_reader.join();
    }
    // Closed only after the join: the reader could otherwise read from a number already reused for
    // another file.
    close_fd(m_out.fd);
    close_fd(m_err.fd);
}

void child_process::read_loop() {
    char buffer[4096];
    for (;;) {
        pollfd fds[2];
        stream* streams[2];
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (stream* s : {&m_out, &m_err}) {
                // An ended stream is left out, since poll would report its hang-up at once every
                // time and the loop would spin.
                if (!s->ended) {
                    fds[count] = {s->fd, POLLIN, 0};
                    streams[count++] = s;
                }
            }
        }
        if (count == 0 || m_stop_reading)
            return;
        // Wakes now and then to notice m_stop_reading.
        int ready = poll(fds, count, 50);
        if (ready < 0 && errno != EINTR)
            return;
        for (int i = 0; i < count && ready > 0; ++i) {
            // A hang-up can arrive with data still unread, so it leads to a read like any other
            // event; the stream ends only when read says so.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            // Errors count as the end too: on Linux a pseudo-terminal gives EIO rather than 0 once
            // the child's side is closed.
            if (n > 0)
                streams[i]->text.append(buffer, static_cast<std::size_t>(n));
            else
                streams[i]->ended = true;
            m_changed.notify_all();
        }
    }
}

bool child_process::write_stdin(std::string_view text, std::chrono::milliseconds timeout) {
    if (m_stdin < 0)
        return false;
    // One deadline for the whole text, looked at only when the pipe has no room. After a false
    // return, part of the text may already be written.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!text.empty()) {
        ssize_t n = write(m_stdin, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false; // EPIPE: the child has closed its stdin or exited
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return false;
        // The result of poll is not needed, as the next write shows whether there is room, an
        // error or still a full pipe.
        pollfd fd{m_stdin, POLLOUT, 0};
        poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
    return true;
}

void child_process::close_stdin() {
    close_fd(m_stdin);
}

std::string child_process::stdout_text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_out.text;
}

std::string child_process::stderr_text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_err.text;
}

bool child_process::wait_for(const stream& which, std::string_view needle,
                             std::chrono::milliseconds timeout, std::size_t from) const {
    // Each wake searches again from `from`, so a needle split over two reads, "ex" and then "it",
    // is found.
    auto found = [&] {
        return from <= which.text.size() && which.text.find(needle, from) != std::string::npos;
    };
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return found() || which.ended; });
    return found();
}

bool child_process::wait_for_output(std::string_view needle, std::chrono::milliseconds timeout,
                                    std::size_t from) const {
    return wait_for(m_out, needle, timeout, from);
}

bool child_process::wait_for_stderr(std::string_view needle, std::chrono::milliseconds timeout,
                                    std::size_t from) const {
    return wait_for(m_err, needle, timeout, from);
}

bool child_process::reap(bool block) {
    // Blocking is only asked for after SIGKILL, so it is short.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once reaped, the pid may be given to another process, so it must not be waited for again.
    if (m_status)
        return true;
    int status = 0;
    rusage usage{};
    pid_t r;
    do
        r = wait4(m_pid, &status, block ? 0 : WNOHANG, &usage);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (r == m_pid) {
        m_status = decode(status);
        // For example, 1 s 600000 us of user time and 0 s 700000 us of system time give 1 +
        // 1300000 / 1e6 = 2.3 seconds.
        m_status->cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    } else {
        m_status = exit_status{false, 0, 0}; // reaped elsewhere; nothing more to learn
    }
    m_changed.notify_all();
    return true;
}

std::optional<exit_status> child_process::wait_for_exit(std::chrono::milliseconds timeout) {
    if (!started())
        return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_status)
            return m_status;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // reap() is tried before the clock is read, so a timeout of 0 still notices a child that has
    // ended.
    while (!reap(false)) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(2ms, deadline - now));
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // The exit can be seen before the reader has stored the last output. A descendant that holds a
    // pipe open costs at most this second.
    m_changed.wait_for(lock, 1s, [&] { return m_out.ended && m_err.ended; });
    return m_status;
}

// Signals the group, whose id is the child's pid, and then the child itself.
void child_process::kill() {
    if (!started())
        return;
    {
        // The lock ends with this block because reap() takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_status)
            return;
    }
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    reap(true);
}

} // namespace process_support
