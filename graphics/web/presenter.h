// Copies the visual page into the canvas when it changed since the last copy.
#ifndef KOCH_GRAPHICS_WEB_PRESENTER_H
#define KOCH_GRAPHICS_WEB_PRESENTER_H

namespace presenter {

void if_changed();

} // namespace presenter

#endif
