// What each platform's console hold supplies (windows/, posix/ or web/console_hold.cpp,
// one of which is built); console_hold.cpp decides when to hold.
#ifndef KOCH_SRC_CONSOLE_HOLD_PLATFORM_H
#define KOCH_SRC_CONSOLE_HOLD_PLATFORM_H

namespace console_hold {

// Whether the console closes with the process: one made for it alone.
bool console_is_own();
// Drops the keys typed so far, then waits for a line's end, or for the end of input, read from
// the console itself.
void wait_for_enter();

} // namespace console_hold

#endif
