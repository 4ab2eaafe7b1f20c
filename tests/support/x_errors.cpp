#include "x_errors.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace x_support::errors {

namespace {

std::mutex g_error_mutex;
std::vector<std::pair<Display*, int>> g_error_codes; // last error per connection, 0 for none
XErrorHandler g_previous_handler = nullptr;
std::once_flag g_handler_once;

int record_error(Display* display, XErrorEvent* event) {
    {
        std::lock_guard<std::mutex> lock(g_error_mutex);
        for (auto& [d, code] : g_error_codes) {
            if (d == display) {
                code = event->error_code;
                return 0;
            }
        }
    }
    return g_previous_handler ? g_previous_handler(display, event) : 0;
}

// Xlib's own handler for a broken connection ends the process; this one lets the test go on.
// A program under test in the same process may set its own after it.
int quiet_io_error(Display*) {
    return 0;
}

int take_error(Display* display) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    for (auto& [d, code] : g_error_codes) {
        if (d == display) {
            const int taken = code;
            code = 0;
            return taken;
        }
    }
    return 0;
}

} // namespace

void register_display(Display* display) {
    std::call_once(g_handler_once, [] {
        g_previous_handler = XSetErrorHandler(record_error);
        XSetIOErrorHandler(quiet_io_error);
    });
    std::lock_guard<std::mutex> lock(g_error_mutex);
    g_error_codes.emplace_back(display, 0);
}

void unregister_display(Display* display) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    g_error_codes.erase(std::remove_if(g_error_codes.begin(), g_error_codes.end(),
                                       [&](const auto& entry) { return entry.first == display; }),
                        g_error_codes.end());
}

trap::trap(Display* display) : m_display(display) {
    XSync(m_display, False);
    take_error(m_display);
}

bool trap::failed() {
    XSync(m_display, False);
    return take_error(m_display) != 0;
}

} // namespace x_support::errors
