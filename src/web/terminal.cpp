#include "terminal.h"

#include "page_bridge.h"

// The page's console box understands the progress line's cursor moves.
bool terminal::stderr_is_terminal() {
    return true;
}

terminal::rewrite terminal::stderr_rewrite() {
    return rewrite::cursor_up;
}

int terminal::stderr_columns() {
    return page_bridge::console_columns();
}
