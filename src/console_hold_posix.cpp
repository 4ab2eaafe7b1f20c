// A terminal belongs to the shell or the desktop that opened it, not to the program: nothing is
// held.
#include "console_hold.h"

int console_hold::failure(int status) {
    return status;
}

void console_hold::failure_on_exit(bool) {}
