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

} // namespace

unsigned drawing_turn::countdown = calls_per_check;

void drawing_turn::check() {
    countdown = calls_per_check;
    if (page_bridge::now_ms() - last_turn_ms < turn_every_ms)
        return;
    presenter::if_changed();
    page_bridge::yield();
    taken();
}

void drawing_turn::taken() {
    last_turn_ms = page_bridge::now_ms();
}
