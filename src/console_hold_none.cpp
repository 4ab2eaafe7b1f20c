// The page's console box stays with the page: nothing is held.
#include "console_hold.h"

int console_hold::failure(int status) {
    return status;
}

void console_hold::failure_on_exit(bool) {}
