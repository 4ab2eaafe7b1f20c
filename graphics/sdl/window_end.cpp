#include "window_end.h"

#include "process_end.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Orders an end from the window against closegraph. Made once and never destroyed, so that it
// outlives a window thread still running when the process ends.
struct lifecycle {
    std::mutex m_mutex;
    bool m_closing = false; // guarded by m_mutex
};

lifecycle& state() {
    static lifecycle* const l = new lifecycle;
    return *l;
}

// Ends the process from the window thread. Without static destructors and atexit handlers,
// which would race the program's thread; what the program printed is flushed first, and the
// program's own end handlers leave the console clean (an open progress line ended).
[[noreturn]] void end_process(int status) {
    process_end::quick(status);
}

} // namespace

namespace window_end {

void begin_closing() {
    std::lock_guard<std::mutex> lock(state().m_mutex);
    state().m_closing = true;
}

void end_closing() {
    std::lock_guard<std::mutex> lock(state().m_mutex);
    state().m_closing = false;
}

void window_closed() {
    std::lock_guard<std::mutex> lock(state().m_mutex);
    if (state().m_closing)
        return;
    end_process(0);
}

void display_lost(const char* name) {
    std::lock_guard<std::mutex> lock(state().m_mutex);
    std::fflush(nullptr);
    std::fprintf(stderr, "koch: lost the connection to the display %s\n", name ? name : "");
    end_process(lost_display_status);
}

} // namespace window_end
