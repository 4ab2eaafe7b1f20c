// The page has no command line, so no file is ever named; the picture is not written here.
#include "saved_picture.h"

std::string saved_picture::write_png(const std::string&, const std::vector<std::uint8_t>&, int,
                                     int) {
    return "saving a picture is not available in the browser";
}
