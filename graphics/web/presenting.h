// Copies the visual page into the canvas when it changed since the last copy.
#ifndef KOCH_GRAPHICS_WEB_PRESENTING_H
#define KOCH_GRAPHICS_WEB_PRESENTING_H

namespace presenting {

void if_changed();

} // namespace presenting

#endif
