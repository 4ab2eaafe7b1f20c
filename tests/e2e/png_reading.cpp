/*
 * Decodes a PNG in libpng's two steps, header then pixels, and packs the result into one integer
 * per pixel; a failure in either step returns nothing.
 */
#include "png_reading.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

std::optional<x_support::image> png_reading::read(const std::string& path, std::string* why) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (why != nullptr)
            *why = png.message;
        return std::nullopt;
    }
    // Must come before PNG_IMAGE_SIZE, which sizes the buffer from it: three bytes a pixel,
    // whatever the file stores.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        if (why != nullptr)
            *why = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    x_support::image pixels;
    pixels.width = int(png.width);
    pixels.height = int(png.height);
    pixels.rgb.reserve(std::size_t(png.width) * png.height);
    // Row stride 0 leaves no padding between rows, so one loop covers them all: bytes 0x12, 0x34,
    // 0x56 become 0x123456.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.rgb.push_back(std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 |
                             bytes[i + 2]);
    return pixels;
}
