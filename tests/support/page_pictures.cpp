/*
 * Renders a pair of pages as three binary PPM files through one writer, which asks a colour
 * callback for each pixel. The folder is made first, then the files are written in turn. The
 * result is one message for the caller to print, holding either the paths or the reason for
 * failing.
 */
#include "page_pictures.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace page_pictures {

namespace {

using rgb = std::array<std::uint8_t, 3>;

constexpr rgb black{0, 0, 0};
constexpr rgb white{255, 255, 255};
constexpr rgb grey{96, 96, 96};
constexpr rgb red{255, 0, 0};
constexpr rgb green{0, 255, 0};

template <class colour_at> bool write_ppm(const std::filesystem::path& path, colour_at colour) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << page_compare::width << ' ' << page_compare::height << "\n255\n";
    // One row takes 640 * 3 = 1920 bytes, and the buffer is reused for all 480 rows.
    std::vector<char> row(static_cast<std::size_t>(page_compare::width) * 3);
    for (int y = 0; y < page_compare::height; ++y) {
        for (int x = 0; x < page_compare::width; ++x) {
            const rgb c = colour(x, y);
            for (std::size_t i = 0; i < 3; ++i)
                row[static_cast<std::size_t>(x) * 3 + i] = static_cast<char>(c[i]);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // A stream that failed to open or write stays failed, so this one check after the flush covers
    // the whole file.
    return static_cast<bool>(out.flush());
}

} // namespace

std::string write(const page_compare::lit_at& actual, const page_compare::lit_at& expected,
                  const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // With an error_code, failure comes back in `error` instead of being thrown; a folder that
    // already exists is no error.
    fs::create_directories(folder, error);
    if (error)
        return "no pictures of the pages: cannot make " + folder + ": " + error.message();
    const fs::path dir = fs::absolute(folder, error);
    const fs::path expected_path = dir / "expected.ppm";
    const fs::path actual_path = dir / "actual.ppm";
    const fs::path difference_path = dir / "difference.ppm";
    // The && stops at the first file that fails, and files already written stay in the folder.
    const bool written =
        write_ppm(expected_path, [&](int x, int y) { return expected(x, y) ? white : black; }) &&
        write_ppm(actual_path, [&](int x, int y) { return actual(x, y) ? white : black; }) &&
        write_ppm(difference_path, [&](int x, int y) {
            const bool a = actual(x, y), e = expected(x, y);
            return a == e ? (a ? grey : black) : (a ? red : green);
        });
    if (!written)
        return "no pictures of the pages: cannot write into " + dir.string();
    return "the pages are in " + expected_path.string() + ", " + actual_path.string() + " and " +
           difference_path.string();
}

} // namespace page_pictures
