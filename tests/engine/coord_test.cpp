#include "coord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const double pi_f = 3.1415927410125732;     // the single-precision pi, widened
const double two_pi_f = 6.2831854820251465; // twice it
const double half_pi = std::acos(0.0);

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
    EXPECT_NE(coord_math::get_angle({100, 100}, {50, 100}), M_PI);
    EXPECT_EQ(coord_math::get_angle({100, 100}, {50, 100}), static_cast<double>(3.14159265f));
    // The one-pixel diagonal lies a little below the exact pi / 4.
    const double diag = coord_math::get_angle({100, 100}, {101, 99});
    EXPECT_LT(diag, M_PI / 4);
    EXPECT_NEAR(M_PI / 4 - diag, 1.7e-8, 0.2e-8);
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
    EXPECT_NEAR(coord_math::get_angle({-3e9, -3e9}, {3e9, 3e9}), two_pi_f - M_PI / 4, 1e-6);
    // Saturated at 2^31 - 1 and -2^31: the magnitudes stay positive.
    EXPECT_NEAR(coord_math::get_angle({0, 0}, {-4e9, 4e9}), pi_f + M_PI / 4, 1e-6);
    const double with_inf = coord_math::get_angle({0, 0}, {inf, -inf});
    EXPECT_NEAR(with_inf, M_PI / 4, 1e-6);
    const double with_nan = coord_math::get_angle({0, 0}, {nan, 5});
    EXPECT_GE(with_nan, 0.0);
    EXPECT_LE(with_nan, two_pi_f);
}

TEST(get_len, keeps_fractions_and_is_symmetric) {
    EXPECT_EQ(coord_math::get_len({100, 100}, {103, 96}), 5.0);
    EXPECT_EQ(coord_math::get_len({103, 96}, {100, 100}), 5.0);
    EXPECT_EQ(coord_math::get_len({100, 100}, {100, 100}), 0.0);
    EXPECT_NEAR(coord_math::get_len({100, 100}, {100.6, 100.4}), 0.72, 0.005);
}

} // namespace
