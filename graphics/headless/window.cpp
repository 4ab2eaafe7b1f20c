// A platform without a window: opening always succeeds and the pages live in memory only. Input
// comes from whoever feeds the records.
//   Fills: platform.h, with graphics/threaded/ for the waits.
//   Leaves out: presenting, the window's own input, its close box and its loss: there is none.
#include "platform.h"

#include "graphics.h"

int platform::open(layer_state&) {
    return grOk;
}

void platform::close() {}
