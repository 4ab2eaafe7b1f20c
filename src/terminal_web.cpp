#include "terminal.h"

// The page's console box understands the progress line's cursor moves.
bool terminal::stderr_is_terminal() {
    return true;
}
