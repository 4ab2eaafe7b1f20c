// How the window ends the process: the user closed it, someone else destroyed it, or the display
// went away. Shared by the window thread, its event handling and the X11 watch.
#ifndef KOCH_GRAPHICS_SDL_WINDOW_END_H
#define KOCH_GRAPHICS_SDL_WINDOW_END_H

namespace window_end {

// The process's status when the connection to the display is lost; 1 means that no window
// could be opened at all.
constexpr int lost_display_status = 3;

// closegraph is about to tear the window down: from now on an end of the window is expected and
// does not end the process.
void begin_closing();
// The teardown is over; a later window ends the process again when it goes.
void end_closing();

// The window is gone for the user (its close box) or for someone else (another client destroyed
// it): the process ends with status 0, unless closegraph is already tearing the window down.
void window_closed();

// The display went away: nothing can be shown or read any more, and the window system's library
// cannot go on, so the process ends with lost_display_status and one line naming the display,
// even during closegraph.
[[noreturn]] void display_lost(const char* name);

} // namespace window_end

#endif
