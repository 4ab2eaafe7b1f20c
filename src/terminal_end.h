// What the program leaves on standard error's console when the process ends, however it ends: a
// return from main, exit(), process_end::quick() (the window's close, from the window's thread),
// or a console event on Windows.
#ifndef KOCH_TERMINAL_END_H
#define KOCH_TERMINAL_END_H

#include <ostream>
#include <string>

namespace terminal {

// Writes `text` whole to `out` and flushes it, unless the process is ending: then nothing more
// is written. `open`: the line stays open after it, to be written over after a carriage return;
// a line left open at the end gets its end of line, so that what the shell writes next starts
// on a line of its own.
void write_line(std::ostream& out, const std::string& text, bool open);
// `give_back` puts standard error's console back as the program found it; it is called once,
// at the end, after the open line's end.
void give_back_at_end(void (*give_back)());
// Does both now, for an end that skips the exit handlers.
void end_now();

} // namespace terminal

#endif
