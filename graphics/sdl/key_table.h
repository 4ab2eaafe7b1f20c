// SDL's keys as the layer's key descriptions.
#ifndef KOCH_GRAPHICS_SDL_KEY_TABLE_H
#define KOCH_GRAPHICS_SDL_KEY_TABLE_H

#include "keys.h"

#include <SDL.h>

namespace key_table {

// The key that a key press gives; key::other for keys that give no code or come as text.
keys::key key_of(const SDL_Keysym& k);

} // namespace key_table

#endif
