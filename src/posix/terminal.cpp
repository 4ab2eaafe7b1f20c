// Standard error on a POSIX terminal: isatty, and the width from the terminal's window size.
#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool terminal::stderr_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}

// Terminals on POSIX systems all take the cursor movement escapes.
terminal::rewrite terminal::stderr_rewrite() {
    return rewrite::cursor_up;
}

int terminal::stderr_columns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}
