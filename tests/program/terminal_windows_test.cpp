// The Windows console decisions on a console of the test's own and on a pipe: escapes are
// used where the console acts on them and a carriage return where not, and a handle that is no
// console gets carriage returns and no width.
#include "progress.h"
#include "terminal_handle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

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

// The console's characters from row `top` down to the cursor's row, trailing blanks dropped.
std::vector<std::string> rows_from(HANDLE out, SHORT top) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    std::vector<std::string> rows;
    if (!GetConsoleScreenBufferInfo(out, &info))
        return rows;
    for (SHORT y = top; y <= info.dwCursorPosition.Y; ++y) {
        std::string row(static_cast<std::size_t>(info.dwSize.X), ' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterA(out, &row[0], info.dwSize.X, COORD{0, y}, &read);
        row.resize(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// Writes straight to a console handle, as the C library's standard error does.
class console_stream : public std::streambuf {
public:
    explicit console_stream(HANDLE out) : m_out(out) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        DWORD written = 0;
        WriteConsoleA(m_out, text, static_cast<DWORD>(n), &written, nullptr);
        return static_cast<std::streamsize>(written);
    }
    int overflow(int c) override {
        const char one = static_cast<char>(c);
        return c == EOF || xsputn(&one, 1) == 1 ? 0 : EOF;
    }

private:
    HANDLE m_out;
};

HANDLE tried = INVALID_HANDLE_VALUE;
int tried_columns() {
    return terminal::columns_of(tried);
}

// With escapes off at first, as a console starts: the rewrite chosen for the console, used by
// the progress line through a whole draw, leaves one row with the last update and no escape
// shown as text, whether the console acts on escapes (Windows 10 and later) or takes the mode
// and still prints them (wine's); a console that refuses the mode gets the carriage return the
// same way.
TEST_F(console_test, the_rewrite_chosen_leaves_one_line_and_no_escape_shown) {
    ASSERT_TRUE(SetConsoleMode(m_out, m_mode & ~ENABLE_VIRTUAL_TERMINAL_PROCESSING));
    ASSERT_TRUE(SetConsoleCursorPosition(m_out, COORD{0, 0}));
    DWORD blanked = 0;
    FillConsoleOutputCharacterA(m_out, ' ', 80 * 10, COORD{0, 0}, &blanked);

    const terminal::rewrite how = terminal::rewrite_on(m_out);
    if (how == terminal::rewrite::cursor_up)
        EXPECT_NE(mode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    else
        EXPECT_EQ(mode(), m_mode & ~ENABLE_VIRTUAL_TERMINAL_PROCESSING) << "mode not given back";
    EXPECT_EQ(rows_from(m_out, 0), std::vector<std::string>{""}) << "the trial left a trace";

    tried = m_out;
    console_stream buffer(m_out);
    std::ostream out(&buffer);
    // Its speed timed from 0.2 s on, at a pace that forecasts no long draw.
    progress::meter meter(14, 5, out, how, tried_columns, {0.2, 0.5});
    const unsigned long long total = 67108864;
    meter.start(0);
    meter.drawn(4096, 0.2);
    meter.drawn(total / 4, 1);
    meter.drawn(total / 2, 200);
    meter.finish(201);
    const std::vector<std::string> rows = rows_from(m_out, 0);
    ASSERT_EQ(rows.size(), 2u) << "one line and the fresh one after it";
    EXPECT_EQ(rows[0].rfind("koch: 100.0 % of depth 14, ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[0].find_first_of("\033["), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1], "");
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
