// The Windows console decisions for any handle, so that they can be tried on consoles and
// pipes other than the program's own standard error.
#ifndef KOCH_TERMINAL_HANDLE_H
#define KOCH_TERMINAL_HANDLE_H

#include "terminal.h"

namespace terminal {

// Escapes when the console behind `handle` (a HANDLE) acts on them, after turning that on
// where it is off and the console allows it; a carriage return otherwise, including for a
// handle that is no console at all, and with the console's mode as it was. Whether the console
// acts on them is tried by writing one that moves nothing, at the cursor.
rewrite rewrite_on(void* handle);
// The columns of the console's window that a line can use without wrapping; 0 for no console.
int columns_of(void* handle);

} // namespace terminal

#endif
