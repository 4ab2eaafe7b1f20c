// A platform without a window: opening always succeeds and the pages live in memory only. Input
// comes from whoever feeds the records.
#include "platform.h"

#include "graphics.h"

int platform::open(layer_state&) {
    return grOk;
}

void platform::close() {}
