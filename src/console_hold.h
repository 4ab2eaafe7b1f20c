// A console that exists for the program alone closes when the program ends: on Windows, one that
// the system made because the program was started from Explorer or a shortcut; elsewhere, the
// terminal that a terminal emulator opened for it from the desktop entry. A failure's message
// would vanish with it unread, so there the program asks for Enter before it ends with an error
// status. Started from a command prompt, a shell, a pipe or a script, it ends at once.
// (What each platform supplies: console_hold_platform.h.)
#ifndef KOCH_SRC_CONSOLE_HOLD_H
#define KOCH_SRC_CONSOLE_HOLD_H

namespace console_hold {

// The process is about to end with error `status`, its message written: holds the console
// where it would close. Returns `status`.
int failure(int status);

// Whether the process ending from now on, by exit(), is a failure to be held like one: for
// failures that end the process from inside a call that does not return.
void failure_on_exit(bool failing);

} // namespace console_hold

#endif
