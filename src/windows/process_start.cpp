// Windows keeps the standard handles in slots of their own rather than taking the lowest free
// number as POSIX does, so nothing opened later becomes one that the program was started
// without: writes to such a stream just fail, and no repair is needed.
//
// Ctrl+C, Ctrl+Break and closing the console window end the process at once, as a signal ends
// the Linux build. Left to the system, the process would run its exit-time destructors while the
// window thread is still using the layer. The console is left as the program found it first.
//
// A console made for the program alone (started from Explorer) is titled with the program's
// name, where Windows would show the exe's full path; a command prompt's title is its own.
#include "process_start.h"

#include "terminal_end.h"

#include <windows.h>

namespace {

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        terminal::end_now();
        // The status Windows itself gives a process ended by Ctrl+C.
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void process_start::prepare() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
    DWORD ids[2];
    if (GetConsoleProcessList(ids, 2) == 1)
        SetConsoleTitleW(L"koch");
}
