#include "progress.h"

// The first fifth of a second takes the allocator's first pages and the window's first
// presents; the speed is timed over the next 0.8 s, so that the forecast comes with the first
// progress line.
const progress::forecast_timing progress::drawing_speed = {0.2, 0.8};
