#include "terminal_end.h"

#include "process_end.h"
#include "terminal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The end comes on whichever thread ends the process, while the program's thread may be writing
// a line: it waits for that line, ends it, and keeps later ones from reopening it.
std::mutex g_mutex;
bool g_ended = false;     // guarded by g_mutex
bool g_line_open = false; // guarded by g_mutex
std::atomic<void (*)()> g_give_back{nullptr};

void at_end() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Only a terminal shows the open line; a test's output stream is left as it is.
        if (!g_ended && g_line_open && terminal::stderr_is_terminal()) {
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        g_ended = true;
    }
    if (void (*give_back)() = g_give_back.exchange(nullptr))
        give_back();
}

void register_once() {
    static const bool registered = [] {
        process_end::at_quick(at_end);
        return std::atexit(at_end) == 0;
    }();
    (void)registered;
}

} // namespace

void terminal::write_line(std::ostream& out, const std::string& text, bool open) {
    register_once();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_ended)
        return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    g_line_open = open;
}

void terminal::give_back_at_end(void (*give_back)()) {
    register_once();
    g_give_back = give_back;
}

void terminal::end_now() {
    at_end();
}
