// A PNG file read back through libpng as the tests compare it with a window's pixels.
#ifndef KOCH_TESTS_E2E_PNG_READING_H
#define KOCH_TESTS_E2E_PNG_READING_H

#include "image.h"

#include <optional>
#include <string>

namespace png_reading {

// The file's pixels as 0xRRGGBB, row by row; nothing when it is missing, incomplete or not a
// PNG file, and `why` (when given) says what libpng found.
std::optional<x_support::image> read(const std::string& path, std::string* why = nullptr);

} // namespace png_reading

#endif
