// Whether the console is a terminal, asked of the platform (terminal_posix.cpp or
// terminal_windows.cpp, one of which is built).
#ifndef KOCH_TERMINAL_H
#define KOCH_TERMINAL_H

namespace terminal {

bool stderr_is_terminal();

} // namespace terminal

#endif
