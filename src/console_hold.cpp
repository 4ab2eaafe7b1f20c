/*
 * Pauses for Enter when the console would close with the process, either at once through failure()
 * or from an exit handler that a flag arms and disarms.
 */
#include "console_hold.h"

#include "console_hold_platform.h"

#include <cstdlib>
#include <iostream>

namespace {

bool g_failing_on_exit = false;

void hold() {
    if (!console_hold::console_is_own())
        return;
    std::cerr << "koch: press Enter to close this window" << std::endl;
    console_hold::wait_for_enter();
}

void hold_at_exit() {
    if (g_failing_on_exit)
        hold();
}

} // namespace

int console_hold::failure(int status) {
    hold();
    return status;
}

void console_hold::failure_on_exit(bool failing) {
    // The static initialiser runs once, so repeated calls register one handler and change only the
    // flag.
    static const bool registered = std::atexit(hold_at_exit) == 0;
    (void)registered;
    g_failing_on_exit = failing;
}
