#include "progress.h"

// Measured in headless Chromium, the page presenting as the curve grows: depth 12 in 1.9 s
// (4,194,304 pieces) and depth 13 in 5.4 s (16,777,216 pieces), on a busy 8-core machine.
const double progress::seconds_per_piece = 0.4e-6;
