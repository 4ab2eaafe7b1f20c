// Standard error as a console, asked of the platform (posix/, windows/ or web/terminal.cpp, one
// of which is built): whether it is a terminal, how a line on it is written over, and how wide
// it is.
#ifndef KOCH_TERMINAL_H
#define KOCH_TERMINAL_H

namespace terminal {

// How a line already written is written over.
enum class rewrite {
    // Each line ends with its end of line; the next goes back up over it with escapes.
    cursor_up,
    // The line stays open, written over from its start after a carriage return, for consoles
    // that would show escapes as text; its end of line comes with the last one.
    carriage_return
};

bool stderr_is_terminal();
// How standard error, a terminal, takes rewritten lines; on a Windows console this turns on its
// escape processing where the console has it.
rewrite stderr_rewrite();
// Standard error's width in columns now, 0 when it cannot be told.
int stderr_columns();

} // namespace terminal

#endif
