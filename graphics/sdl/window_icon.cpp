// The window system takes the icon from the program: it is set on the window.
#include "window_icon.h"

#include <SDL.h>

void window_icon::set(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(pixels), size, size, 32, size * 4, SDL_PIXELFORMAT_BGRA32);
    if (icon == nullptr)
        return; // the window keeps the window manager's icon
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
