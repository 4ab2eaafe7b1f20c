// What SDL leaves to the window system's own library: its error reports, the window destroyed by
// another client or resized, in the order of its other events, and a visual that the window
// surface takes (x11/window_watch.cpp); where SDL reports all that matters itself, the version
// that watches nothing (none/window_watch.cpp).
#ifndef KOCH_GRAPHICS_SDL_WINDOW_WATCH_H
#define KOCH_GRAPHICS_SDL_WINDOW_WATCH_H

#include <SDL.h> // declares SDL_SysWMmsg; its X11 members stay in the .cpp

#include <string>

namespace window_watch {

// Installs the error and connection-lost handlers; called before SDL_Init and again after it,
// in case SDL set handlers of its own.
void watch_errors();

// Remembers which X window and connection are ours, for the handlers; forget when it is gone.
void note_window(SDL_Window* w);
void forget_window();

// True when the window system message says that another client destroyed our window.
bool destroyed_by_someone_else(const SDL_SysWMmsg* msg);

// True when the window system message tells our window's new size, which it sets in w and h.
// SDL keeps only the latest of its own size events that are still queued, so a press queued
// between two resizes would otherwise be mapped through the size before both.
bool resized_to(const SDL_SysWMmsg* msg, int& w, int& h);

// A TrueColor visual of 24 or 32 bits on the window's screen, as the id that SDL takes for its
// window visual; empty if there is none.
std::string plain_visual(SDL_Window* w);

} // namespace window_watch

#endif
