// Ending the process early, from any thread, without the static destructors and atexit
// handlers that would race the threads still running, but with a few handlers of the program's
// own: the C++ library's quick_exit, which not every C library that the program is built on
// has.
#ifndef KOCH_GRAPHICS_PROCESS_END_H
#define KOCH_GRAPHICS_PROCESS_END_H

namespace process_end {

// `handler` runs when the process ends through quick(), after those registered later. It must
// be safe to run on any thread while others still run.
void at_quick(void (*handler)());

// Runs the handlers, flushes the C streams and ends the process with `status`.
[[noreturn]] void quick(int status);

} // namespace process_end

#endif
