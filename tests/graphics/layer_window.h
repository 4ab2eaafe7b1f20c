// The layer's window opened by the test process itself, found on the X server by its title and
// the test's pid, and focused; closed after each test. For the window tests of the layer.
#pragma once

#include "expected_texts.h"
#include "graphics.h"
#include "wait_until.h"
#include "x_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

// `base` is testing::Test, or testing::TestWithParam<T> for a parameterised suite.
template <class base = testing::Test> class layer_window : public base {
protected:
    void SetUp() override {
        using namespace std::chrono_literals;
        ASSERT_TRUE(m_x.ok()) << "no X display; run under Xvfb with DISPLAY set";
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        m_win = m_x.find_window(expected::window_title, 10s, getpid());
        ASSERT_NE(m_win, 0u);
        ASSERT_TRUE(m_x.focus(m_win));
    }
    void TearDown() override { closegraph(-2); }

    // Whether the layer's pointer comes to page pixel (x, y) within a few seconds.
    bool pointer_at(int x, int y) {
        using namespace std::chrono_literals;
        return polling::wait_until([&] { return mousex() == x && mousey() == y; }, 5s);
    }

    x_support::x_client m_x;
    x_support::window_id m_win = 0;
};
