#include "usr_div_policy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double pi_f = 3.1415927410125732;

// cos and sin at run time, as the division takes them: folded by the compiler they would be the
// correctly rounded values, which the maths library does not give everywhere (mingw's differ by
// an ulp on some arguments).
double run_time_cos(volatile double x) {
    return std::cos(x);
}
double run_time_sin(volatile double x) {
    return std::sin(x);
}

v_paircoord divide(const v_coord& table, coord a, coord b, int n_rec = 1, int max_l = 1) {
    u_div_policy policy(table);
    return policy.div_l(a, b, n_rec, max_l);
}

TEST(div_l, tables_of_fewer_than_two_entries_give_no_pieces) {
    EXPECT_TRUE(divide({}, {0, 0}, {90, 0}).empty());
    EXPECT_TRUE(divide({{0, 0.5}}, {0, 0}, {90, 0}).empty());
}

TEST(div_l, straight_table_halves_a_rightward_segment) {
    const v_paircoord got = divide({{0, 0}, {0, 0.5}, {0, 1}}, {0, 0}, {90, 0});
    const v_paircoord want = {{{0, 0}, {45, 0}}, {{45, 0}, {90, 0}}};
    EXPECT_EQ(got, want);
}

TEST(div_l, positive_offset_turns_toward_the_top_of_the_window) {
    const v_paircoord got = divide({{0, 0}, {std::acos(0.0), 0.5}}, {0, 100}, {100, 100});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, coord(0, 100));
    // x is the rounding residue of 50 cos(pi / 2), formed in extended precision.
    const double residue =
        static_cast<double>(static_cast<long double>(run_time_cos(std::acos(0.0))) * 0.5L * 100.0L);
    EXPECT_EQ(got[0].second.first, residue);
    EXPECT_GT(residue, 0.0);
    EXPECT_LT(residue, 1e-14);
    EXPECT_EQ(got[0].second.second, 50.0);
}

// The single-precision pi of leftward and downward segments shows in the pieces.
TEST(div_l, single_precision_pi_moves_the_pieces) {
    const v_paircoord left = divide({{0, 0}, {0, 0.5}}, {100, 0}, {0, 0});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].first, coord(100, 0));
    EXPECT_NEAR(left[0].second.first - 50, 1.9e-13, 0.2e-13);
    EXPECT_GT(left[0].second.first, 50.0);
    EXPECT_NEAR(left[0].second.second, 4.37e-6, 0.02e-6);
    EXPECT_EQ(left[0].second.second, static_cast<double>(-run_time_sin(pi_f) * 0.5L * 100.0L));

    const v_paircoord right = divide({{0, 0}, {0, 1}}, {100, 200}, {400, 200});
    EXPECT_EQ(right, v_paircoord({{{100, 200}, {400, 200}}}));

    const v_paircoord down = divide({{0, 0}, {0, 1}}, {100, 100}, {100, 400});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down[0].second.first - 100, 5.2e-5, 0.1e-5);
    EXPECT_LT(down[0].second.second, 400.0);
    EXPECT_GT(down[0].second.second, 400.0 - 1e-9);
}

TEST(div_l, sub_pixel_segment_is_turned_by_its_quadrant) {
    const v_paircoord got = divide({{0, 0}, {0, 1}}, {0.1, 200}, {0.3, 200});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, coord(0.1, 200));
    EXPECT_NEAR(got[0].second.first, 0.1, 1e-12);
    EXPECT_NEAR(got[0].second.second, 199.8, 1e-9);
}

TEST(div_l, pieces_join_and_ignore_the_levels) {
    const v_coord table = {{0, 0}, {0, 1.0 / 3}, {0.5236, 0.577}, {0, 2.0 / 3}, {0, 1}};
    const v_paircoord at_1 = divide(table, {100, 300}, {540, 300}, 1, 4);
    ASSERT_EQ(at_1.size(), table.size() - 1);
    for (std::size_t i = 1; i < at_1.size(); ++i)
        EXPECT_EQ(at_1[i].first, at_1[i - 1].second);
    EXPECT_EQ(divide(table, {100, 300}, {540, 300}, 7, -3), at_1);
}

} // namespace
