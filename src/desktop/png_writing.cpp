// PNG through libpng's simplified interface: eight-bit RGB, the library's default compression.
#include "saved_picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string saved_picture::write_png(const std::string& path, const std::vector<std::uint8_t>& rgb,
                                     int width, int height) {
    // Widened to size_t before multiplying, so the product is not formed in int: 640 by 480 needs
    // 921600 bytes. A mismatch returns before fopen, which would empty an existing file.
    if (rgb.size() != std::size_t(width) * std::size_t(height) * 3)
        return "the picture has the wrong size";
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return errno != 0 ? std::strerror(errno) : "it cannot be opened for writing";
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    std::string failure;
    // The 0 asks for no conversion to eight bits, and width * 3 is the row stride in components.
    if (!png_image_write_to_stdio(&image, file, 0, rgb.data(), width * 3, nullptr))
        failure = image.message;
    // A full disk often shows only when the buffered rest is written out.
    errno = 0;
    // The call stands left of &&, so it runs even after a failure, while the first message is
    // kept.
    if (std::fflush(file) != 0 && failure.empty())
        failure = errno != 0 ? std::strerror(errno) : "the file could not be written";
    if (std::ferror(file) && failure.empty())
        failure = "the file could not be written";
    if (std::fclose(file) != 0 && failure.empty())
        failure = "the file could not be written";
    png_image_free(&image);
    // A partial file is removed only once closed; an empty result means success.
    if (!failure.empty())
        std::remove(path.c_str());
    return failure;
}
