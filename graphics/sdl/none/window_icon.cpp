// On Windows the window takes the icon of koch.exe itself, at every size it has.
#include "window_icon.h"

void window_icon::set(SDL_Window*) {}
