// The page's console box stays with the page: nothing is held.
#include "console_hold_platform.h"

bool console_hold::console_is_own() {
    return false;
}

void console_hold::wait_for_enter() {}
