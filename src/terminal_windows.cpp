#include "terminal_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <io.h>

bool terminal::stderr_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

terminal::rewrite terminal::rewrite_on(void* handle) {
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode))
        return rewrite::carriage_return;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
        SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return rewrite::cursor_up;
    // A console from before escape processing refuses the flag.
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

terminal::rewrite terminal::stderr_rewrite() {
    return rewrite_on(GetStdHandle(STD_ERROR_HANDLE));
}

int terminal::stderr_columns() {
    return columns_of(GetStdHandle(STD_ERROR_HANDLE));
}
