// A terminal emulator started from the desktop entry runs the program as the leader of the
// session on its own terminal, and closes its window when the program ends; a shell leads the
// session of the terminal it runs in, and a pipe or a file is no terminal at all. Only the first
// is held. The wait reads the terminal itself, past what the standard input's buffer took
// already, so that the rest of a refused line does not end it.
#include "console_hold_platform.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool console_hold::console_is_own() {
    const pid_t self = getpid();
    return isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1 && getsid(0) == self &&
           tcgetsid(STDIN_FILENO) == self;
}

void console_hold::wait_for_enter() {
    tcflush(STDIN_FILENO, TCIFLUSH); // keys typed before the message was shown
    char line[256];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, line, sizeof line);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of input (the window closed) or a line end, which may come in a later part.
        if (got <= 0 || std::memchr(line, '\n', static_cast<std::size_t>(got)) != nullptr)
            return;
    }
}
