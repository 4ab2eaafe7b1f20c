#include "drawing_turn.h"

#include "page_bridge.h"
#include "presenter.h"

namespace {

// A turn every 25 ms keeps the page answering within a tenth of a second even on a busy
// machine; reading the clock every thousand calls keeps its cost out of sight (a call takes well
// under a microsecond).
constexpr double turn_every_ms = 25;
constexpr unsigned calls_per_check = 1024;

double last_turn_ms = 0;

// A presented canvas is painted in the turn that follows, which on a busy machine costs several
// times a turn without it: the growing curve is presented ten times a second, not at every turn.
constexpr double present_every_ms = 100;

double last_present_ms = 0;

} // namespace

unsigned drawing_turn::countdown = calls_per_check;

void drawing_turn::check() {
    countdown = calls_per_check;
    const double now = page_bridge::now_ms();
    if (now - last_turn_ms < turn_every_ms)
        return;
    if (now - last_present_ms >= present_every_ms) {
        presenter::if_changed();
        last_present_ms = now;
    }
    page_bridge::yield();
    taken();
}

void drawing_turn::taken() {
    last_turn_ms = page_bridge::now_ms();
}
