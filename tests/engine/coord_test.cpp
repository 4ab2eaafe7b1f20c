#include "coord.h"
#include "reference_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

const double pi_f = 3.1415927410125732;     // the single-precision pi, widened
const double two_pi_f = 6.2831854820251465; // twice it
const double half_pi = std::acos(0.0);
const double pi_d = 3.14159265358979323846; // the double pi (M_PI is not standard C++)

struct angle_case {
    const char* what;
    coord b;
    double expected; // exact, compared bit for bit
};

// All seen from a = (100, 100).
const angle_case angle_cases[] = {
    {"straight right", {150, 100}, 0.0},
    {"straight up", {100, 50}, half_pi},
    {"straight left", {50, 100}, pi_f},
    {"straight down", {100, 150}, two_pi_f - half_pi},
    {"coincident", {100, 100}, half_pi},
    {"3-4-5 up right", {103, 96}, std::acos(0.6)},
    {"3-4-5 down left", {97, 104}, pi_f + std::acos(0.6)},
    {"one-pixel diagonal", {101, 99}, std::acos(1.0 / static_cast<double>(std::sqrt(2.0f)))},
    {"fractions dropped", {102.9, 98.1}, std::acos(2.0 / static_cast<double>(std::sqrt(5.0f)))},
    {"sub-pixel, row 1", {100.6, 99.6}, half_pi},
    {"sub-pixel, row 2", {100.6, 100.4}, two_pi_f - half_pi},
    {"sub-pixel, row 3", {99.6, 99.6}, pi_f - half_pi},
    {"sub-pixel, row 4", {99.4, 100.4}, pi_f + half_pi},
    {"half a pixel below the row", {150, 100.5}, two_pi_f},
    // Squares beyond float precision: summed in single precision, the length rounds to the
    // float below.
    {"long and shallow",
     {4199, 63},
     std::acos(4099.0 /
               static_cast<double>(static_cast<float>(std::sqrt(4099.0 * 4099 + 37 * 37))))},
};

void PrintTo(const angle_case& c, std::ostream* os) {
    *os << c.what;
}

class angle_table : public testing::TestWithParam<angle_case> {};

TEST_P(angle_table, matches_bit_for_bit) {
    const angle_case& c = GetParam();
    const double got = coord_math::get_angle({100, 100}, c.b);
    EXPECT_EQ(std::memcmp(&got, &c.expected, sizeof got), 0)
        << c.what << ": got " << std::hexfloat << got << ", expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(edge_cases, angle_table, testing::ValuesIn(angle_cases));

TEST(get_angle, constants_are_the_single_precision_pi) {
    // Straight left is the engine's pi: the single-precision one, not the double.
    EXPECT_NE(coord_math::get_angle({100, 100}, {50, 100}), pi_d);
    EXPECT_EQ(coord_math::get_angle({100, 100}, {50, 100}), static_cast<double>(3.14159265f));
    // The one-pixel diagonal lies a little below the exact pi / 4.
    const double diag = coord_math::get_angle({100, 100}, {101, 99});
    EXPECT_LT(diag, pi_d / 4);
    EXPECT_NEAR(pi_d / 4 - diag, 1.7e-8, 0.2e-8);
}

TEST(get_angle, stays_in_range_for_any_direction) {
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const double a = coord_math::get_angle({0, 0}, {dx * 0.7, dy * 0.7});
            EXPECT_GE(a, 0.0);
            EXPECT_LE(a, two_pi_f);
        }
}

// Differences beyond the 32-bit range, infinities and NaN saturate instead of overflowing.
TEST(get_angle, huge_differences_are_defined) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(coord_math::get_angle({0, 0}, {1e300, 0}), 0.0);
    EXPECT_EQ(coord_math::get_angle({0, 0}, {-1e12, 0}), pi_f);
    EXPECT_EQ(coord_math::get_angle({0, 0}, {0, -1e12}), half_pi);
    // Equal components far beyond 2^31: a diagonal, as for small ones.
    EXPECT_NEAR(coord_math::get_angle({-3e9, -3e9}, {3e9, 3e9}), two_pi_f - pi_d / 4, 1e-6);
    // Saturated at 2^31 - 1 and -2^31: the magnitudes stay positive.
    EXPECT_NEAR(coord_math::get_angle({0, 0}, {-4e9, 4e9}), pi_f + pi_d / 4, 1e-6);
    const double with_inf = coord_math::get_angle({0, 0}, {inf, -inf});
    EXPECT_NEAR(with_inf, pi_d / 4, 1e-6);
    const double with_nan = coord_math::get_angle({0, 0}, {nan, 5});
    EXPECT_GE(with_nan, 0.0);
    EXPECT_LE(with_nan, two_pi_f);
}

// The first-quadrant angle of whole-number differences l and h placed left of and below the
// start point, the way the direction is defined: the squares in extended precision, the length
// in single precision.
double left_below(float l, float h) {
    const long double sum = static_cast<long double>(l) * l + static_cast<long double>(h) * h;
    const float s = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    return pi_f + std::acos(static_cast<double>(l) / static_cast<double>(s));
}

// From (1e6, 0) to (0.01, 1000) the horizontal difference is 999999.99: single-precision
// subtraction would round it up to 1000000 before truncating it.
TEST(get_angle, long_segments_truncate_the_exact_difference) {
    ASSERT_EQ(1e6f - 0.01f, 1e6f);
    ASSERT_NE(left_below(999999, 1000), left_below(1000000, 1000));
    EXPECT_EQ(coord_math::get_angle({1e6, 0}, {0.01, 1000}), left_below(999999, 1000));
}

// The direction key checked against the rule written out independently: the differences by
// fixtures::truncated_extended, the quadrant by the first test that holds, in order.
std::int32_t first_quadrant_test(const coord& a, const coord& b) {
    const float x = static_cast<float>(a.first), y = static_cast<float>(a.second);
    const float x1 = static_cast<float>(b.first), y1 = static_cast<float>(b.second);
    if (x1 >= x && y >= y1)
        return 0;
    if (x1 >= x && y1 >= y)
        return 1;
    if (x >= x1 && y >= y1)
        return 2;
    return 3;
}

// Coordinates of every size, so that differences are exact in double precision (window-sized
// ones), exact only in extended precision, or rounded even there (magnitudes 2^40 and more
// apart), and values beyond the int range, infinities and NaN.
std::vector<double> coordinate_pool(std::mt19937_64& rng) {
    std::vector<double> pool = {0.0,
                                -0.0,
                                0.5,
                                -0.6,
                                100,
                                100.4,
                                2147483520.0,
                                -2147483648.0,
                                3e9,
                                1e-30,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-45, 12);
    for (int i = 0; i < 300; ++i)
        pool.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    return pool;
}

TEST(direction_of, follows_the_rule_for_coordinates_of_every_size) {
    std::mt19937_64 rng(20261216);
    const std::vector<double> pool = coordinate_pool(rng);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    for (int i = 0; i < 200000; ++i) {
        const coord a(pool[pick(rng)], pool[pick(rng)]);
        const coord b(pool[pick(rng)], pool[pick(rng)]);
        const coord_math::direction_key k = coord_math::direction_of(a, b);
        ASSERT_EQ(k.dx, fixtures::truncated_extended(a.first, b.first))
            << "(" << a.first << ", " << a.second << ") -> (" << b.first << ", " << b.second << ")";
        ASSERT_EQ(k.dy, fixtures::truncated_extended(a.second, b.second))
            << "(" << a.first << ", " << a.second << ") -> (" << b.first << ", " << b.second << ")";
        ASSERT_EQ(k.quadrant, first_quadrant_test(a, b))
            << "(" << a.first << ", " << a.second << ") -> (" << b.first << ", " << b.second << ")";
    }
}

// Horizontal differences at the edges of the shortcuts the key takes: below one pixel, at whole
// numbers, and where double precision rounds a difference onto a whole number that the
// extended difference stays below.
struct difference_case {
    const char* what;
    double x, x1;
    std::int32_t dx; // truncated x - x1
};

const difference_case difference_cases[] = {
    {"just under a pixel", 0.99999994039535522, 0, 0},
    {"just under a pixel, leftward", -0.99999994039535522, 0, 0},
    {"one pixel", 1, 0, 1},
    {"one pixel, leftward", 0, 1, -1},
    {"a float difference rounded up to one pixel", 1, 1e-21, 1},
    {"a double difference rounded up to a whole number", 16777218, 9.3132257461547852e-10,
     16777217},
    {"the same, leftward", 9.3132257461547852e-10, 16777218, -16777217},
    {"a whole number that is exact", 16777218, 2, 16777216},
    {"equal coordinates", 5e9, 5e9, 0},
    {"a fraction below a whole number", 3.75, 0.5, 3},
};

void PrintTo(const difference_case& c, std::ostream* os) {
    *os << c.what;
}

class difference_table : public testing::TestWithParam<difference_case> {};

TEST_P(difference_table, truncates_the_extended_difference) {
    const difference_case& c = GetParam();
    ASSERT_EQ(fixtures::truncated_extended(c.x, c.x1), c.dx) << "the case itself is wrong";
    // The same difference with a short vertical one, and with a long one.
    for (const double y1 : {0.25, 700.0}) {
        const coord_math::direction_key k = coord_math::direction_of({c.x, 0}, {c.x1, y1});
        EXPECT_EQ(k.dx, c.dx) << "y1 = " << y1;
        EXPECT_EQ(k.dy, fixtures::truncated_extended(0, y1)) << "y1 = " << y1;
    }
}

INSTANTIATE_TEST_SUITE_P(edges, difference_table, testing::ValuesIn(difference_cases));

TEST(get_len, keeps_fractions_and_is_symmetric) {
    EXPECT_EQ(coord_math::get_len({100, 100}, {103, 96}), 5.0);
    EXPECT_EQ(coord_math::get_len({103, 96}, {100, 100}), 5.0);
    EXPECT_EQ(coord_math::get_len({100, 100}, {100, 100}), 0.0);
    EXPECT_NEAR(coord_math::get_len({100, 100}, {100.6, 100.4}), 0.72, 0.005);
}

} // namespace
