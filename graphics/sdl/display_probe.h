// Whether there is a display to open the window on, asked before SDL starts: SDL alone would
// fall back to drivers that show nothing, or have a client library complain on stderr.
#ifndef KOCH_GRAPHICS_SDL_DISPLAY_PROBE_H
#define KOCH_GRAPHICS_SDL_DISPLAY_PROBE_H

namespace display_probe {

// Chooses SDL's video driver where the user has not, and says whether a display may be there.
// False means that opening the window is not worth trying.
bool choose_video_driver();

} // namespace display_probe

#endif
