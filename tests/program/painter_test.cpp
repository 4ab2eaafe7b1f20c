#include "painter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The painter's only way out is the graphics layer's line; this test links its own.
static std::vector<std::array<int, 4>> lines_drawn;
void line(int x1, int y1, int x2, int y2) {
    lines_drawn.push_back({x1, y1, x2, y2});
}

#include "fractal_printer.h"
#include "usr_div_policy.h"

namespace {

std::vector<std::array<int, 4>> paint(coord a, coord b, int n_rec, int max_r) {
    lines_drawn.clear();
    painter().draw(a, b, n_rec, max_r);
    return lines_drawn;
}

TEST(painter, rounds_every_coordinate_up) {
    const auto got = paint({10.2, 20.7}, {30, -0.5}, 3, 3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::array<int, 4>{11, 21, 30, 0}));
}

TEST(painter, draws_only_the_maximum_level) {
    EXPECT_TRUE(paint({1, 2}, {3, 4}, 4, 3).empty());
    EXPECT_TRUE(paint({1, 2}, {3, 4}, 2, 3).empty());
}

TEST(painter, a_hair_above_a_whole_number_goes_to_the_next) {
    u_div_policy straight({{0, 0}, {0, 1}});
    const v_paircoord piece = straight.div_l({100, 300}, {100, 100}, 1, 1);
    ASSERT_EQ(piece.size(), 1u);
    EXPECT_EQ(piece[0].second.first, std::nextafter(100.0, 200.0));
    const auto got = paint(piece[0].first, piece[0].second, 1, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::array<int, 4>{100, 300, 101, 100}));
}

// Coordinates beyond the int range saturate rather than overflow the conversion.
TEST(painter, coordinates_outside_the_int_range_saturate) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto got = paint({1e12, -1e12}, {inf, std::nan("")}, 1, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::array<int, 4>{INT_MAX, INT_MIN, INT_MAX, INT_MIN}));
    EXPECT_EQ(painting::ceil_to_int(2147483646.5), INT_MAX);
    EXPECT_EQ(painting::ceil_to_int(-2147483648.5), INT_MIN);
    EXPECT_EQ(painting::ceil_to_int(-2147483648.0), INT_MIN);
    EXPECT_EQ(painting::ceil_to_int(-0.5), 0);
}

// One coordinate outside the int range, or a NaN, in each of the four places in turn, with
// window-sized ones beside it: only that one saturates. And coordinates each inside the range
// whose magnitudes sum beyond it.
TEST(painter, each_coordinate_is_checked_for_the_int_range) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int place = 0; place < 4; ++place)
        for (const auto& [v, saturated] : {std::pair<double, int>{3e9, INT_MAX},
                                           {-3e9, INT_MIN},
                                           {2147483647.5, INT_MAX},
                                           {nan, INT_MIN}}) {
            std::array<double, 4> c = {10.5, 20.5, 30.5, 40.5};
            std::array<int, 4> expected = {11, 21, 31, 41};
            c[place] = v;
            expected[place] = saturated;
            const auto got = paint({c[0], c[1]}, {c[2], c[3]}, 2, 2);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], expected) << "place " << place << ", value " << v;
        }
    const auto got = paint({2e9, -2e9}, {2147483646.5, -2147483647.5}, 1, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::array<int, 4>{2000000000, -2000000000, 2147483647, -2147483647}));
}

TEST(painter, rounding_up_agrees_with_ceil_inside_the_int_range) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> window(-1000.0, 1000.0);
    std::uniform_real_distribution<double> wide(-2147483648.0, 2147483647.0);
    for (int i = 0; i < 100000; ++i) {
        for (double v : {window(random), wide(random), std::round(window(random)),
                         std::nextafter(std::round(window(random)), 1e9)}) {
            ASSERT_EQ(painting::ceil_to_int(v), static_cast<int>(std::ceil(v))) << v;
        }
    }
}

std::vector<unsigned long long> reports;
void record_report(unsigned long long drawn) {
    reports.push_back(drawn);
}

// The count for the progress line: pieces of the maximum level only, reported after every
// report_every of them with the total so far, and not at all when nobody listens.
TEST(painter, reports_the_drawn_pieces_every_few_thousand) {
    const unsigned every = painting::report_every;
    reports.clear();
    painting::on_drawn = record_report;
    painter counted;
    for (unsigned i = 0; i < 2 * every + 5; ++i) {
        counted.draw({1, 2}, {3, 4}, 3, 3);
        counted.draw({1, 2}, {3, 4}, 2, 3);
    }
    EXPECT_EQ(reports, (std::vector<unsigned long long>{every, 2ull * every}));
    painting::on_drawn = nullptr;
    for (unsigned i = 0; i < every; ++i)
        counted.draw({1, 2}, {3, 4}, 3, 3);
    EXPECT_EQ(reports.size(), 2u);
}

} // namespace
