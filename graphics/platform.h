// The boundary between the layer and the window system. One implementation is linked in: the SDL
// window (sdl/window.cpp), the page's drawing area (web/window.cpp) or the headless one that keeps
// the pages in memory only (headless/window.cpp). docs/platforms.md lists every seam.
#ifndef KOCH_GRAPHICS_PLATFORM_H
#define KOCH_GRAPHICS_PLATFORM_H

struct layer_state;

namespace platform {

// Opens the window, which from then on presents `state`'s visual page and records input into
// it. Returns grOk, or the error code when no window can be opened.
int open(layer_state& state);

// Closes the window opened by open; waits until the window side has stopped.
void close();

} // namespace platform

#endif
