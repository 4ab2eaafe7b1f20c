// The window's icon, for the window managers' title bars and task lists (window_icon.cpp or
// none/window_icon.cpp, one of which is built). Its pixels are drawn at build time from the
// program's icon.
#ifndef KOCH_GRAPHICS_SDL_WINDOW_ICON_H
#define KOCH_GRAPHICS_SDL_WINDOW_ICON_H

struct SDL_Window;

namespace window_icon {

// `size` rows of `size` pixels from the top, each pixel's blue, green, red and alpha bytes.
extern const int size;
extern const unsigned char pixels[];

void set(SDL_Window* window);

} // namespace window_icon

#endif
