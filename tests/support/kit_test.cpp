// The parts of the test kit that need no X server: the deadline helper, the page comparison and
// its pictures.
#include "page_compare.h"
#include "page_pictures.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using polling::wait_until;

TEST(wait_until, returns_once_the_predicate_holds) {
    int calls = 0;
    EXPECT_TRUE(wait_until([&] { return ++calls == 3; }, 5s, 1ms));
    EXPECT_EQ(calls, 3);
}

TEST(wait_until, tries_once_even_without_time_and_again_at_the_deadline) {
    int calls = 0;
    EXPECT_TRUE(wait_until([&] { return ++calls == 1; }, 0ms));
    calls = 0;
    EXPECT_FALSE(wait_until([&] { return ++calls, false; }, 0ms));
    EXPECT_EQ(calls, 1);
    // A poll interval longer than the time-out still ends at the deadline, after a last try.
    calls = 0;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait_until([&] { return ++calls, false; }, 50ms, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_EQ(calls, 2);
}

TEST(wait_until, gives_up_after_the_time_out) {
    const auto begin = std::chrono::steady_clock::now();
    int calls = 0;
    EXPECT_FALSE(wait_until([&] { return ++calls, false; }, 100ms, 5ms));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 100ms);
    EXPECT_GT(calls, 2);
}

bool dark(int, int) {
    return false;
}

TEST(page_compare, equal_pages_differ_nowhere) {
    const auto diagonal = [](int x, int y) { return x == y; };
    const page_compare::difference d = page_compare::compare(diagonal, diagonal);
    EXPECT_TRUE(d.none());
    std::ostringstream text;
    text << d;
    EXPECT_EQ(text.str(), "no pixel differs");
}

// Pixels at both corners and at both ends of a row count, and the report says where they are.
TEST(page_compare, reports_the_count_the_first_pixel_and_the_box) {
    const auto marks = [](int x, int y) {
        return (x == 639 && y == 2) || (x == 0 && y == 7) || (x == 5 && y == 479);
    };
    const page_compare::difference d = page_compare::compare(marks, dark);
    EXPECT_EQ(d.pixels, 3);
    EXPECT_EQ(d.first_x, 639);
    EXPECT_EQ(d.first_y, 2);
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.top, 2);
    EXPECT_EQ(d.right, 639);
    EXPECT_EQ(d.bottom, 479);
    std::ostringstream text;
    text << d;
    EXPECT_EQ(text.str(), "3 pixels differ, the first at (639, 2), all within (0, 2)-(639, 479)");
    // Either side may be the lit one.
    EXPECT_EQ(page_compare::compare(dark, marks).pixels, 3);
}

TEST(page_compare, compares_only_the_rows_asked_for) {
    const auto row_9 = [](int, int y) { return y == 9; };
    EXPECT_EQ(page_compare::compare(row_9, dark, 9, 1).pixels, 640);
    EXPECT_EQ(page_compare::compare(row_9, dark, 0, 9).pixels, 0);
    EXPECT_EQ(page_compare::compare(row_9, dark, 10, 470).pixels, 0);
    // Rows beyond the page are not read.
    EXPECT_EQ(page_compare::compare(row_9, dark, -5, 15).pixels, 640);
    EXPECT_EQ(page_compare::compare([](int, int) { return true; }, dark, 470, 100).pixels,
              640 * 10);
}

// The pictures of a failed comparison, read back: each a 640 x 480 PPM; the difference marks a
// pixel lit only on the actual page red and one lit only on the expected page green, and shows
// the pixels that agree as they are.
TEST(page_pictures, show_both_pages_and_where_they_differ) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / "koch_pictures";
    std::filesystem::remove_all(folder);
    const auto actual = [](int x, int y) { return (x == 3 && y == 1) || (x == 9 && y == 9); };
    const auto expected = [](int x, int y) { return (x == 5 && y == 478) || (x == 9 && y == 9); };
    const std::string said = page_pictures::write(actual, expected, folder.string());
    using rgb = std::array<unsigned char, 3>;
    const auto read = [&](const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string header = "P6\n640 480\n255\n";
    const auto pixel = [&](const std::string& ppm, int x, int y) {
        const std::size_t at = header.size() + (static_cast<std::size_t>(y) * 640 + x) * 3;
        return rgb{static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
                   static_cast<unsigned char>(ppm[at + 2])};
    };
    for (const char* name : {"expected.ppm", "actual.ppm", "difference.ppm"}) {
        const std::string ppm = read(name);
        EXPECT_NE(said.find((folder / name).string()), std::string::npos) << said;
        ASSERT_EQ(ppm.size(), header.size() + 640 * 480 * 3) << name;
        EXPECT_EQ(ppm.substr(0, header.size()), header) << name;
    }
    const std::string expected_ppm = read("expected.ppm"), actual_ppm = read("actual.ppm"),
                      difference_ppm = read("difference.ppm");
    EXPECT_EQ(pixel(expected_ppm, 5, 478), (rgb{255, 255, 255}));
    EXPECT_EQ(pixel(expected_ppm, 3, 1), (rgb{0, 0, 0}));
    EXPECT_EQ(pixel(actual_ppm, 3, 1), (rgb{255, 255, 255}));
    EXPECT_EQ(pixel(actual_ppm, 5, 478), (rgb{0, 0, 0}));
    EXPECT_EQ(pixel(difference_ppm, 3, 1), (rgb{255, 0, 0}));
    EXPECT_EQ(pixel(difference_ppm, 5, 478), (rgb{0, 255, 0}));
    EXPECT_EQ(pixel(difference_ppm, 9, 9), (rgb{96, 96, 96}));
    EXPECT_EQ(pixel(difference_ppm, 0, 0), (rgb{0, 0, 0}));
    std::filesystem::remove_all(folder);
}

// A folder that cannot be made is said, not a crash or a silent nothing.
TEST(page_pictures, say_when_they_cannot_be_written) {
    const std::string said = page_pictures::write(dark, dark, "/dev/null/pictures");
    EXPECT_NE(said.find("no pictures of the pages"), std::string::npos) << said;
}

} // namespace
