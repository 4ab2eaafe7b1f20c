// Where the page sits in windows of every size, and which page pixel a window point is.
#include "case_name.h"
#include "window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using window_layout::frame;

struct size_case {
    const char* name;
    int w, h;
    int x, y, scale; // the expected frame
};

// The page is 640 x 480. The scale is how often it fits in both width and height, kept between 1
// and 8, and the space left over is halved, rounding down. At 1400 x 1000 that gives scale 2 and
// the offsets (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20. A window smaller than the page
// gets offset 0, not a negative one.
const size_case size_cases[] = {
    {"the page size", 640, 480, 0, 0, 1},
    {"one short of twice", 1279, 959, 319, 239, 1},
    {"twice", 1280, 960, 0, 0, 2},
    {"between twice and three times", 1400, 1000, 60, 20, 2},
    {"wide", 1280, 480, 320, 0, 1},
    {"tall", 640, 1000, 0, 260, 1},
    {"three times, height short", 1920, 1439, 320, 239, 2},
    {"the largest scale", 5120, 3840, 0, 0, 8},
    {"past the largest scale", 5760, 4320, 320, 240, 8},
    {"the largest window X allows", 32767, 32767, 13823, 14463, 8},
    {"smaller than the page", 320, 240, 0, 0, 1},
    {"empty", 0, 0, 0, 0, 1},
};

void PrintTo(const size_case& c, std::ostream* os) {
    *os << c.name << " (" << c.w << " x " << c.h << ")";
}

class placing : public testing::TestWithParam<size_case> {};

TEST_P(placing, gives_the_largest_whole_scale_that_fits_centred) {
    const size_case& c = GetParam();
    const frame f = window_layout::place(c.w, c.h);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.scale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(window_sizes, placing, testing::ValuesIn(size_cases),
                         test_names::case_name());

struct point_case {
    int wx, wy;
    bool on_page;
    int x, y;   // the page pixel, for points on the page
    int cx, cy; // the clamped pointer position
};

// At scale 2 from (60, 20), as in a 1400 x 1000 window.
const point_case point_cases[] = {
    {60, 20, true, 0, 0, 0, 0},
    {61, 21, true, 0, 0, 0, 0},
    {62, 22, true, 1, 1, 1, 1},
    {461, 221, true, 200, 100, 200, 100},
    {1339, 979, true, 639, 479, 639, 479},
    {1340, 500, false, 0, 0, 639, 240},
    {59, 500, false, 0, 0, 0, 240},
    {700, 19, false, 0, 0, 320, 0},
    {700, 980, false, 0, 0, 320, 479},
    {0, 0, false, 0, 0, 0, 0},
    {-5, -5, false, 0, 0, 0, 0},
};

// A column maps to (wx - 60) / 2, rounded down, so 461 is page column 200, and 60 + 1280 = 1340 is
// the first column past the page. Window column 59 is the delicate one: -1 / 2 is 0 in C++, yet
// the point must count as outside.
TEST(mapping, window_points_go_back_to_page_pixels_by_the_same_rule) {
    const frame f = window_layout::place(1400, 1000);
    for (const point_case& c : point_cases) {
        int x = -1, y = -1;
        EXPECT_EQ(window_layout::to_page(f, c.wx, c.wy, x, y), c.on_page) << c.wx << "," << c.wy;
        if (c.on_page) {
            EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
            EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
        }
        // Each coordinate is clamped on its own: (1340, 500) gives 639 and 240.
        window_layout::to_page_clamped(f, c.wx, c.wy, x, y);
        EXPECT_EQ(x, c.cx) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.cy) << c.wx << "," << c.wy;
    }
}

// Width is limited to 640 to 5120 and height to 480 to 3840, separately and without forcing
// proportions or a whole scale: 100 x 2000 becomes 640 x 2000, and 1400 x 1000 stays.
TEST(bounds, a_window_size_is_kept_between_the_page_and_the_largest_frame) {
    const struct {
        int w, h, bw, bh;
    } cases[] = {
        {640, 480, 640, 480},     {639, 480, 640, 480},     {100, 2000, 640, 2000},
        {5120, 3840, 5120, 3840}, {5121, 3841, 5120, 3840}, {32767, 32767, 5120, 3840},
        {0, 0, 640, 480},         {1400, 1000, 1400, 1000},
    };
    for (const auto& c : cases) {
        int w = c.w, h = c.h;
        window_layout::bounded_size(w, h);
        EXPECT_EQ(w, c.bw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.bh) << c.w << "x" << c.h;
    }
}

// The density over 96 gives the wanted scale, where 1.5 still counts as 1 and 1.75 as 2. The scale
// is then lowered until the page plus the frame fits the work area: at 288 dpi three times needs
// 1440 + 117 = 1557 rows of 1296, while twice needs 1077 and fits. A work area of 0 sets no limit.
TEST(first_size, takes_the_whole_scale_of_the_display_that_the_work_area_fits) {
    const struct {
        const char* what;
        window_layout::display_room room; // dpi, work area, frame
        int scale;
    } cases[] = {
        {"nothing known", {}, 1},
        {"100 %", {96, 1920, 1040, 16, 39}, 1},
        {"125 %", {120, 1920, 1032, 20, 48}, 1},
        {"150 %", {144, 1920, 1020, 24, 58}, 1},
        {"175 %", {168, 2560, 1356, 28, 67}, 2},
        {"200 %", {192, 2560, 1344, 32, 78}, 2},
        {"a measured density just short of double", {190, 0, 0, 0, 0}, 2},
        {"300 %, three times too tall for the work area", {288, 2560, 1296, 48, 117}, 2},
        {"200 %, twice fits the work area but not with the frame", {192, 1920, 1000, 32, 78}, 1},
        {"200 %, exactly twice with the frame", {192, 1312, 1038, 32, 78}, 2},
        {"a density past any scale", {1e12, 0, 0, 0, 0}, window_layout::max_scale},
        {"a negative density", {-192, 2560, 1344, 0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_layout::initial_scale(c.room), c.scale) << c.what;
}

} // namespace
