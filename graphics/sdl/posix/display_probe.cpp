// On X11 and Wayland desktops the display is named by the environment.
#include "display_probe.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// The Wayland client library complains on stderr when it cannot find its socket; whether the
// socket exists is checked here first, where it would look.
bool wayland_socket_exists() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    std::string path = name;
    if (name[0] != '/') {
        const char* dir = std::getenv("XDG_RUNTIME_DIR");
        if (dir == nullptr || *dir == '\0')
            return false;
        path = std::string(dir) + "/" + name;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

namespace display_probe {

bool choose_video_driver() {
    if (std::getenv("SDL_VIDEODRIVER") != nullptr)
        return true;
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    const bool wayland = wayland_socket_exists();
    if (!x11 && !wayland)
        return false;
    if (!wayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
}

} // namespace display_probe
