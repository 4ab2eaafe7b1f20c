// Pictures of a failed page comparison, so that a failure can be looked at and not only counted:
// the expected page, the actual page and their difference, as PPM files. Needs no X server.
#pragma once

#include "page_compare.h"

#include <string>

namespace page_pictures {

// Writes expected.ppm and actual.ppm (lit pixels white on black) and difference.ppm (pixels lit
// only on the actual page red, lit only on the expected page green, the rest as both pages have
// them, grey when lit) into `folder`, made when missing. Returns the three paths for a failure
// message, or why they could not be written.
std::string write(const page_compare::lit_at& actual, const page_compare::lit_at& expected,
                  const std::string& folder);

} // namespace page_pictures
