// A console made for this process alone has no other process attached: a command prompt that
// started the program shares its console with it. The wait reads the console itself, past what
// the standard input's buffer took already, so that the rest of a refused line does not end it.
#include "console_hold_platform.h"

#include <windows.h>

#include <cwchar>

bool console_hold::console_is_own() {
    DWORD ids[2];
    DWORD mode = 0;
    return GetConsoleProcessList(ids, 2) == 1 &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void console_hold::wait_for_enter() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(in); // keys typed before the message was shown
    SetConsoleMode(in, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    wchar_t line[256];
    DWORD got = 0;
    // A line longer than the buffer comes in parts; the one with the line end is the last.
    while (ReadConsoleW(in, line, 256, &got, nullptr) && got > 0)
        if (std::wmemchr(line, L'\n', got) != nullptr || std::wmemchr(line, L'\r', got) != nullptr)
            return;
}
