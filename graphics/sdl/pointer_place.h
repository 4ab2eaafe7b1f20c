// Where the pointer is over the window, from the window system itself. SDL gives a press the
// place of the last motion that it saw, and its pointer position on the screen is a cached one;
// a window moved or resized under a still pointer makes no motion, so both go stale.
#ifndef KOCH_GRAPHICS_SDL_POINTER_PLACE_H
#define KOCH_GRAPHICS_SDL_POINTER_PLACE_H

#include <SDL.h> // declares SDL_SysWMmsg; the window system's members stay in the .cpp

namespace pointer_place {

// The place in the window that a button press or release or a wheel turn carries, as the
// window system delivered it; false for any other message.
bool of_message(const SDL_SysWMmsg* msg, int& x, int& y);

// The pointer's place in the window now, asked of the window system; false when it cannot say
// (the pointer on another screen).
bool now(SDL_Window* w, int& x, int& y);

} // namespace pointer_place

#endif
