#include "progress.h"

// Measured in headless Chromium at depth 12 (7.2 s for 4,194,304 pieces on a busy 8-core
// machine), the page presenting as the curve grows.
const double progress::seconds_per_piece = 1.7e-6;
