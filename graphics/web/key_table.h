// The page's names of the keys that are not typed as text (KeyboardEvent.key).
#ifndef KOCH_GRAPHICS_WEB_KEY_TABLE_H
#define KOCH_GRAPHICS_WEB_KEY_TABLE_H

#include "keys.h"

namespace key_table {

keys::key key_of(const char* name);

} // namespace key_table

#endif
