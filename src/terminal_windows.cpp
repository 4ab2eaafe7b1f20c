#include "terminal.h"

#include <cstdio>
#include <io.h>

bool terminal::stderr_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}
