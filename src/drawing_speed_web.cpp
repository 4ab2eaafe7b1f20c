#include "progress.h"

// Measured in headless Chromium on a 2-core machine, the page drawing as it grows.
const double progress::seconds_per_piece = 1e-6;
