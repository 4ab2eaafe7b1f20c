#include "terminal_screen.h"

#include "wait_until.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs a shell command; its standard output, and whether it succeeded.
bool run(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (out != nullptr)
            out->append(buffer, n);
    return pclose(pipe) == 0;
}

// A private tmux server on a socket of its own, so that no tmux of the user's is touched, ended
// with its temporary directory.
class private_tmux {
public:
    private_tmux() {
        char pattern[] = "/tmp/koch-screen-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_dir = pattern;
    }
    ~private_tmux() {
        if (m_dir.empty())
            return;
        run(tmux() + "kill-server 2>/dev/null");
        run("rm -rf '" + m_dir + "'");
    }
    const std::string& dir() const { return m_dir; }
    std::string tmux() const { return "env -u TMUX tmux -S '" + m_dir + "/socket' -f /dev/null "; }

private:
    std::string m_dir;
};

} // namespace

terminal_screen::screen terminal_screen::after(const std::string& bytes, int columns, int rows) {
    screen s;
    if (!run("command -v tmux >/dev/null")) {
        s.error = "tmux is not installed (bash scripts/setup.sh test installs it)";
        return s;
    }
    private_tmux server;
    if (server.dir().empty()) {
        s.error = "no temporary directory for tmux";
        return s;
    }
    const std::string output = server.dir() + "/output", shown = server.dir() + "/shown";
    std::ofstream(output, std::ios::binary) << bytes;
    // The pane prints the bytes, says so, and stays until the server ends. The status line
    // takes the last row, so the pane is one row taller.
    const std::string command = "cat '" + output + "'; touch '" + shown + "'; exec sleep 60";
    if (!run(server.tmux() + "new-session -d -x " + std::to_string(columns) + " -y " +
             std::to_string(rows + 1) + " \"" + command + "\"")) {
        s.error = "tmux did not start a session";
        return s;
    }
    if (!polling::wait_until([&] { return access(shown.c_str(), F_OK) == 0; }, 10s)) {
        s.error = "the tmux pane did not print the output";
        return s;
    }
    // tmux may still be reading the pane's last bytes: the screen once two captures agree.
    std::string capture, previous;
    for (int i = 0; i < 20 && (capture.empty() || capture != previous); ++i) {
        previous = capture;
        std::this_thread::sleep_for(50ms);
        capture.clear();
        if (!run(server.tmux() + "capture-pane -p", &capture)) {
            s.error = "tmux could not capture the pane";
            return s;
        }
    }
    std::istringstream lines(capture);
    for (std::string row; std::getline(lines, row);)
        s.rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    while (!s.rows.empty() && s.rows.back().empty())
        s.rows.pop_back();
    return s;
}
