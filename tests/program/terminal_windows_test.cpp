// The Windows console decisions on a console of the test's own and on a pipe: escapes are
// turned on where the console takes them, and a handle that is no console gets carriage returns
// and no width.
#include "terminal_windows.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

HANDLE console_output() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The screen buffer of the console the test was started on, or of one of its own when that one
// has none (wine gives a program started on pipes a console without a screen buffer).
class console_test : public testing::Test {
protected:
    void SetUp() override {
        m_out = console_output();
        if (m_out == INVALID_HANDLE_VALUE || !GetConsoleMode(m_out, &m_mode)) {
            if (m_out != INVALID_HANDLE_VALUE)
                CloseHandle(m_out);
            FreeConsole();
            AllocConsole();
            m_out = console_output();
        }
        ASSERT_NE(m_out, INVALID_HANDLE_VALUE) << "no console: error " << GetLastError();
        ASSERT_TRUE(GetConsoleMode(m_out, &m_mode))
            << "no console screen buffer (under wine a console's window needs an X display): "
               "error "
            << GetLastError();
    }
    void TearDown() override {
        if (m_out != INVALID_HANDLE_VALUE) {
            SetConsoleMode(m_out, m_mode);
            CloseHandle(m_out);
        }
    }
    DWORD mode() const {
        DWORD now = 0;
        GetConsoleMode(m_out, &now);
        return now;
    }
    HANDLE m_out = INVALID_HANDLE_VALUE;
    DWORD m_mode = 0;
};

TEST_F(console_test, escapes_are_turned_on_where_they_are_off) {
    ASSERT_TRUE(SetConsoleMode(m_out, m_mode & ~ENABLE_VIRTUAL_TERMINAL_PROCESSING));
    EXPECT_EQ(terminal::rewrite_on(m_out), terminal::rewrite::cursor_up);
    EXPECT_NE(mode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    // Asked again, with them on already.
    EXPECT_EQ(terminal::rewrite_on(m_out), terminal::rewrite::cursor_up);
}

TEST_F(console_test, the_width_is_the_console_window_s) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(m_out, &info));
    const int columns = terminal::columns_of(m_out);
    EXPECT_GT(columns, 0);
    EXPECT_LE(columns, info.dwSize.X);
    EXPECT_EQ(columns, info.srWindow.Right - info.srWindow.Left + 1);
}

TEST(windows_pipe, is_no_console) {
    HANDLE read_end, write_end;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    EXPECT_EQ(terminal::rewrite_on(write_end), terminal::rewrite::carriage_return);
    EXPECT_EQ(terminal::columns_of(write_end), 0);
    CloseHandle(read_end);
    CloseHandle(write_end);
}

} // namespace
