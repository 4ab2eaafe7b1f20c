// Standard error on a Windows console: escapes where the console acts on them, a carriage
// return where it does not, and the width of its window.
#include "terminal_handle.h"

#include "terminal_end.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <io.h>

bool terminal::stderr_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

namespace {

// Whether the console acts on escapes rather than printing them: some take the mode and still
// print them (wine's). An erase to the end of the line leaves the cursor where it was when acted
// on; printed, it is blanked again.
bool acts_on_escapes(HANDLE handle) {
    CONSOLE_SCREEN_BUFFER_INFO before, after;
    static const char probe[] = "\033[K";
    DWORD written = 0;
    if (!GetConsoleScreenBufferInfo(handle, &before) ||
        !WriteConsoleA(handle, probe, sizeof probe - 1, &written, nullptr) ||
        !GetConsoleScreenBufferInfo(handle, &after))
        return false;
    if (after.dwCursorPosition.X == before.dwCursorPosition.X &&
        after.dwCursorPosition.Y == before.dwCursorPosition.Y)
        return true;
    static const char blanks[] = "   ";
    SetConsoleCursorPosition(handle, before.dwCursorPosition);
    WriteConsoleA(handle, blanks, sizeof blanks - 1, &written, nullptr);
    SetConsoleCursorPosition(handle, before.dwCursorPosition);
    return false;
}

} // namespace

terminal::rewrite terminal::rewrite_on(void* handle) {
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode))
        return rewrite::carriage_return;
    // A console from before escape processing refuses the mode.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
        !SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return rewrite::carriage_return;
    if (acts_on_escapes(handle))
        return rewrite::cursor_up;
    SetConsoleMode(handle, mode);
    return rewrite::carriage_return;
}

int terminal::columns_of(void* handle) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handle, &info))
        return 0;
    // Lines wrap at the buffer's width; the window may show fewer columns of it.
    const int shown = info.srWindow.Right - info.srWindow.Left + 1;
    return std::max(0, std::min<int>(info.dwSize.X, shown));
}

namespace {

DWORD g_stderr_mode = 0;

void give_back_stderr_mode() {
    SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), g_stderr_mode);
}

} // namespace

// The console's mode outlives the program in the command prompt that shares it: escape
// processing turned on here is turned off again at the end.
terminal::rewrite terminal::stderr_rewrite() {
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD before = 0, after = 0;
    const bool console = GetConsoleMode(handle, &before) != 0;
    const rewrite how = rewrite_on(handle);
    if (console && GetConsoleMode(handle, &after) && after != before) {
        g_stderr_mode = before;
        give_back_at_end(give_back_stderr_mode);
    }
    return how;
}

int terminal::stderr_columns() {
    return columns_of(GetStdHandle(STD_ERROR_HANDLE));
}
