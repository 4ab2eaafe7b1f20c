// A window system that SDL alone speaks to: no place beyond what SDL's own events carry.
#include "pointer_place.h"

namespace pointer_place {

bool of_message(const SDL_SysWMmsg*, int&, int&) {
    return false;
}

bool now(SDL_Window*, int&, int&) {
    return false;
}

} // namespace pointer_place
