/*
 * Tells whether standard error is a terminal, by asking isatty.
 */
#include "terminal.h"

#include <unistd.h>

bool terminal::stderr_is_terminal() {
    return isatty(STDERR_FILENO) == 1;
}
