// On Windows the desktop is always there and names no display in the environment: SDL's own
// driver is tried, and its failure to make the window is what says that there is none.
#include "display_probe.h"

namespace display_probe {

bool choose_video_driver() {
    return true;
}

} // namespace display_probe
