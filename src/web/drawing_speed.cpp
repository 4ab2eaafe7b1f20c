#include "progress.h"

// The browser first runs the page's code from a quick baseline compile and swaps in the
// optimised code while the draw runs, so the speed is timed only from the second half second
// on, and over a longer span, since the draw gives the page a turn every 25 ms.
const progress::forecast_timing progress::drawing_speed = {0.5, 1.0};
