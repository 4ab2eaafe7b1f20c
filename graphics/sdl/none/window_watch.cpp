// A build without X11: SDL reports everything that matters through its own events, so there is
// nothing to watch.
#include "window_watch.h"

namespace window_watch {

void watch_errors() {}

void note_window(SDL_Window*) {}
void forget_window() {}

bool destroyed_by_someone_else(const SDL_SysWMmsg*) {
    return false;
}

bool resized_to(const SDL_SysWMmsg*, int&, int&) {
    return false;
}

std::string plain_visual(SDL_Window*) {
    return {};
}

} // namespace window_watch
