// Where the console belongs to the terminal or the shell that opened it, not to the program,
// nothing is held.
#include "console_hold.h"

int console_hold::failure(int status) {
    return status;
}

void console_hold::failure_on_exit(bool) {}
