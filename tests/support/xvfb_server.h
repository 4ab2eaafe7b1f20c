// A private X server (Xvfb) for tests that need a screen of their own: one of another depth, or
// one they may take down under the program.
#pragma once

#include "child_process.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace x_support {

class xvfb_server {
public:
    // Starts Xvfb on a free display number with one screen of `size` ("WxH") at `depth` bits,
    // with `options` added to its command line, and waits until it accepts connections. Check
    // started() before use.
    explicit xvfb_server(int depth = 24, const std::string& size = "1280x1024",
                         const std::vector<std::string>& options = {});
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    bool started() const { return !m_display.empty(); }
    // ":N", for XOpenDisplay and DISPLAY.
    const std::string& display() const { return m_display; }
    // Why the start failed, with what the server printed.
    std::string error() const;
    // The server goes away at once, as when it crashes.
    void kill() { m_server.kill(); }

private:
    process_support::child_process m_server;
    std::string m_display;
};

// Points DISPLAY at another server while it lives: for SDL in this process and for the
// children started meanwhile.
class display_override {
public:
    explicit display_override(const std::string& display) {
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~display_override() {
        if (m_old)
            setenv("DISPLAY", m_old->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    display_override(const display_override&) = delete;
    display_override& operator=(const display_override&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace x_support
