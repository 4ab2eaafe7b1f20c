// The page's names of the keys that are not typed as text (KeyboardEvent.key).
#ifndef KOCH_GRAPHICS_WEB_KEY_NAMES_H
#define KOCH_GRAPHICS_WEB_KEY_NAMES_H

#include "keys.h"

namespace key_names {

keys::key key_of(const char* name);

} // namespace key_names

#endif
