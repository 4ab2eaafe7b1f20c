#include "progress.h"

// Measured on a 2-core machine.
const double progress::seconds_per_piece = 30e-9;
