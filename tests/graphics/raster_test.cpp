#include "font.h"
#include "page.h"
#include "raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using pixels = std::vector<std::uint8_t>; // a page's contents, row by row

pixels contents(const page& p) {
    pixels out(page::width * page::height);
    for (int y = 0; y < page::height; ++y)
        for (int x = 0; x < page::width; ++x)
            out[y * page::width + x] = p.get(x, y);
    return out;
}

std::set<std::pair<int, int>> lit(const page& p) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < page::height; ++y)
        for (int x = 0; x < page::width; ++x)
            if (p.get(x, y) != 0)
                out.insert({x, y});
    return out;
}

// The unclipped line, evaluated for each column (or row) of the page on its own: step i along
// the major axis sits at minor offset floor((2 i minor + major) / (2 major)). Pixels outside the
// page are dropped. Exact for any int coordinates.
void reference_line(pixels& out, long long x1, long long y1, long long x2, long long y2,
                    std::uint8_t colour) {
    const long long dx = x2 - x1, dy = y2 - y1;
    const long long ax = std::llabs(dx), ay = std::llabs(dy);
    const long long sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const auto put = [&](long long x, long long y) {
        if (x >= 0 && x < page::width && y >= 0 && y < page::height)
            out[y * page::width + x] = colour;
    };
    if (ax == 0 && ay == 0) {
        put(x1, y1);
        return;
    }
    const bool x_major = ax >= ay;
    const long long major = x_major ? ax : ay, minor = x_major ? ay : ax;
    const long long u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    const long long su = x_major ? sx : sy, sv = x_major ? sy : sx;
    const int size = x_major ? page::width : page::height;
    for (long long u = 0; u < size; ++u) {
        const __int128 i = static_cast<__int128>(u - u1) * su;
        if (i < 0 || i > major)
            continue;
        const __int128 offset = (2 * i * minor + major) / (2 * static_cast<__int128>(major));
        const __int128 v = v1 + sv * offset;
        if (v < -1 || v > 100000)
            continue;
        if (x_major)
            put(u, static_cast<long long>(v));
        else
            put(static_cast<long long>(v), u);
    }
}

struct raster_test : ::testing::Test {
    page m_page;
};

struct octant_case {
    int dx, dy;
};

void PrintTo(const octant_case& c, std::ostream* os) {
    *os << "(" << c.dx << ", " << c.dy << ")";
}

class line_octants : public ::testing::TestWithParam<octant_case> {};

// From the centre to a point in each octant, on the axes and on the diagonals: the end points
// are drawn, there is one pixel per step of the major axis, the steps are 8-connected and each
// pixel is within half a pixel of the ideal line.
TEST_P(line_octants, draws_a_connected_line_with_both_ends) {
    const octant_case c = GetParam();
    const int x1 = 320, y1 = 240, x2 = x1 + c.dx, y2 = y1 + c.dy;
    for (const bool reversed : {false, true}) {
        page p;
        if (reversed)
            raster::line(p, x2, y2, x1, y1, 15);
        else
            raster::line(p, x1, y1, x2, y2, 15);
        const auto on = lit(p);
        EXPECT_TRUE(on.count({x1, y1})) << "start, reversed " << reversed;
        EXPECT_TRUE(on.count({x2, y2})) << "end, reversed " << reversed;
        const bool x_major = std::abs(c.dx) >= std::abs(c.dy);
        const int major = x_major ? std::abs(c.dx) : std::abs(c.dy);
        ASSERT_EQ(on.size(), static_cast<std::size_t>(major + 1));
        std::set<int> majors;
        for (const auto& [x, y] : on) {
            majors.insert(x_major ? x : y);
            if (major == 0)
                continue;
            const double t = x_major ? double(x - x1) / c.dx : double(y - y1) / c.dy;
            const double ideal = x_major ? y1 + t * c.dy : x1 + t * c.dx;
            EXPECT_LE(std::abs((x_major ? y : x) - ideal), 0.5) << x << "," << y;
            bool neighbour = on.size() == 1;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    if ((nx || ny) && on.count({x + nx, y + ny}))
                        neighbour = true;
            EXPECT_TRUE(neighbour) << x << "," << y;
        }
        EXPECT_EQ(majors.size(), on.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    raster, line_octants,
    ::testing::Values(octant_case{50, 17}, octant_case{17, 50}, octant_case{-17, 50},
                      octant_case{-50, 17}, octant_case{-50, -17}, octant_case{-17, -50},
                      octant_case{17, -50}, octant_case{50, -17}, octant_case{40, 0},
                      octant_case{0, -40}, octant_case{30, 30}, octant_case{-30, 30},
                      octant_case{1, 0}, octant_case{1, 1}, octant_case{0, 0}));

// Random lines, mostly crossing the page's edges, drawn over each other in changing colours:
// the page must match the unclipped reference pixel for pixel.
TEST_F(raster_test, clipped_lines_match_the_unclipped_reference) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> x_of(-900, 1540), y_of(-700, 1180), near(0, 3);
    pixels expected(page::width * page::height, 0);
    for (int batch = 0; batch < 20; ++batch) {
        for (int n = 0; n < 250; ++n) {
            const std::uint8_t colour = static_cast<std::uint8_t>(1 + (batch * 250 + n) % 255);
            int x1 = x_of(random), y1 = y_of(random), x2 = x_of(random), y2 = y_of(random);
            if (near(random) == 0) { // short lines near the edges too
                x2 = x1 + near(random) - 1;
                y2 = y1 + near(random) * 2 - 3;
            }
            raster::line(m_page, x1, y1, x2, y2, colour);
            reference_line(expected, x1, y1, x2, y2, colour);
        }
        ASSERT_EQ(contents(m_page), expected) << "batch " << batch;
    }
}

struct far_case {
    int x1, y1, x2, y2;
    std::size_t pixels; // how many land on the page
};

void PrintTo(const far_case& c, std::ostream* os) {
    *os << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
}

class line_far_outside : public ::testing::TestWithParam<far_case> {};

TEST_P(line_far_outside, is_clipped_without_overflow) {
    const far_case c = GetParam();
    page p;
    raster::line(p, c.x1, c.y1, c.x2, c.y2, 15);
    pixels expected(page::width * page::height, 0);
    reference_line(expected, c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(contents(p), expected);
    EXPECT_EQ(lit(p).size(), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    raster, line_far_outside,
    ::testing::Values(far_case{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 480},
                      far_case{INT_MAX, INT_MAX, INT_MIN, INT_MIN, 480},
                      far_case{INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0}, // passes (-1, 0)
                      far_case{INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX, 480},
                      far_case{-1000000000, 240, 1000000000, 240, 640},
                      far_case{320, INT_MIN, 320, INT_MAX, 480}, far_case{0, 0, INT_MAX, 1, 640},
                      far_case{639, 479, INT_MIN, 479, 640},
                      far_case{INT_MIN, 100, INT_MIN + 10, 2000000000, 0},
                      far_case{-5, -5, -5, 1000, 0}, far_case{700, -100, -100, 700, 480},
                      far_case{INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0}));

// Lines of one pixel, the most common line of a deep curve, on and just beyond every edge and
// far away: one pixel where it lies on the page, none elsewhere. And lines one step long, which
// are not single pixels.
TEST(raster, single_pixels_are_clipped_at_every_edge) {
    const int xs[] = {INT_MIN, -1, 0, 1, 320, 638, 639, 640, 641, INT_MAX};
    const int ys[] = {INT_MIN, -1, 0, 1, 240, 478, 479, 480, 481, INT_MAX};
    for (const int x : xs)
        for (const int y : ys) {
            page p;
            raster::line(p, x, y, x, y, 15);
            pixels expected(page::width * page::height, 0);
            reference_line(expected, x, y, x, y, 15);
            ASSERT_EQ(contents(p), expected) << "(" << x << ", " << y << ")";
        }
    for (const auto& [dx, dy] : {std::pair<int, int>{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
        page p;
        raster::line(p, 320, 240, 320 + dx, 240 + dy, 15);
        EXPECT_EQ(lit(p), (std::set<std::pair<int, int>>{{320, 240}, {320 + dx, 240 + dy}}))
            << dx << ", " << dy;
    }
}

TEST_F(raster_test, circle_of_radius_2_is_a_ring_of_12_pixels) {
    raster::arc(m_page, 100, 50, 0, 360, 2, 15);
    const char* ring[] = {".###.", "#...#", "#...#", "#...#", ".###."};
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (ring[y][x] == '#')
                expected.insert({98 + x, 48 + y});
    EXPECT_EQ(lit(m_page), expected);
}

// A whole circle of any radius: in each octant, one pixel per step along the octant's major
// axis, at the true circle's distance rounded half up, mirrored into the other seven.
TEST(raster, whole_circles_follow_the_rounded_true_circle) {
    for (int r = 0; r <= 40; ++r) {
        page p;
        raster::arc(p, 320, 240, 0, 360, r, 15);
        std::set<std::pair<int, int>> expected;
        for (int x = 0; x <= r; ++x) {
            const int y = static_cast<int>(std::floor(std::sqrt(double(r * r - x * x)) + 0.5));
            if (x > y)
                break;
            for (const auto& [u, v] : {std::pair<int, int>{x, y}, std::pair<int, int>{y, x}})
                for (int sx : {-1, 1})
                    for (int sy : {-1, 1})
                        expected.insert({320 + sx * u, 240 + sy * v});
        }
        EXPECT_EQ(lit(p), expected) << "radius " << r;
    }
}

TEST_F(raster_test, circle_is_clipped_at_the_corner) {
    raster::arc(m_page, 0, 0, 0, 360, 2, 15);
    const std::set<std::pair<int, int>> expected{{2, 0}, {2, 1}, {1, 2}, {0, 2}};
    EXPECT_EQ(lit(m_page), expected);
    raster::arc(m_page, INT_MAX, INT_MIN, 0, 360, 3, 15); // nowhere near the page
    EXPECT_EQ(lit(m_page), expected);
}

TEST_F(raster_test, partial_arc_runs_counter_clockwise) {
    raster::arc(m_page, 320, 240, 0, 90, 10, 15);
    const auto on = lit(m_page);
    EXPECT_TRUE(on.count({330, 240}));
    EXPECT_TRUE(on.count({320, 230}));
    for (const auto& [x, y] : on) {
        EXPECT_GE(x, 320);
        EXPECT_LE(y, 240);
    }
}

TEST_F(raster_test, text_glyphs_fill_8_by_8_cells_from_the_top_left) {
    raster::text(m_page, 100, 200, "Hi", 15);
    for (int y = 190; y < 220; ++y)
        for (int x = 90; x < 130; ++x) {
            bool ink = false;
            if (y >= 200 && y < 208 && x >= 100 && x < 116) {
                const char c = x < 108 ? 'H' : 'i';
                ink = font::glyph_row(c, y - 200) & (0x80 >> ((x - 100) % 8));
            }
            EXPECT_EQ(m_page.get(x, y), ink ? 15 : 0) << x << "," << y;
        }
    EXPECT_FALSE(lit(m_page).empty());
}

TEST_F(raster_test, text_is_clipped_at_every_edge) {
    raster::text(m_page, -4, -4, "MM", 15);
    raster::text(m_page, 636, 476, "MM", 15);
    raster::text(m_page, INT_MIN, INT_MAX, "far", 15);
    for (const auto& [x, y] : lit(m_page)) {
        const bool top_left = x < 12 && y < 4;
        const bool bottom_right = x >= 636 && y >= 476;
        EXPECT_TRUE(top_left || bottom_right) << x << "," << y;
    }
    // Column 4 of the first M is page column 0.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(m_page.get(0, y) != 0, (font::glyph_row('M', y + 4) & 0x08) != 0);
}

TEST_F(raster_test, clear_blanks_the_page) {
    raster::line(m_page, 0, 0, 639, 479, 15);
    raster::text(m_page, 10, 10, "abc", 15);
    raster::clear(m_page);
    EXPECT_TRUE(lit(m_page).empty());
}

} // namespace
