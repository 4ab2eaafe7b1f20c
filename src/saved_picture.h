// The finished picture kept in a PNG file (koch --save FILE). The file is checked before the
// dialogue, so that a name that cannot be written is refused before any work, and written once
// the curve is finished. (saved_picture.cpp checks; desktop/png_writing.cpp, or web/png_writing.cpp
// in the browser, which has no command line, writes.)
#ifndef KOCH_SRC_SAVED_PICTURE_H
#define KOCH_SRC_SAVED_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace saved_picture {

// Why `path` cannot take the picture, or empty when it can. Opens the file for writing without
// changing it: an existing file keeps its content until the picture replaces it, and a file that
// did not exist is removed again, so that a run that ends without a curve leaves nothing behind.
std::string refusal(const std::string& path);

// Writes `rgb` (red, green, blue bytes of width * height pixels, row by row) to `path` as a PNG
// file, replacing what it held. Empty on success; otherwise why not, and no partial file is left.
std::string write_png(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
                      int height);

} // namespace saved_picture

#endif
