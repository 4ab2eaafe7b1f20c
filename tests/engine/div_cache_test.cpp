// div_l reuses what earlier divisions computed for the same direction. These cases check that
// a policy that has already divided many segments gives, for every segment, the very bits that
// the plain computation gives: get_len, get_angle, cos and sin formed afresh for each point.
#include "case_name.h"
#include "reference_models.h"
#include "typical_run.h"
#include "usr_div_policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

v_coord random_table(std::mt19937_64& rng, std::size_t entries) {
    std::uniform_real_distribution<double> angle(-7, 7), ratio(0, 3);
    v_coord t;
    for (std::size_t i = 0; i < entries; ++i)
        t.emplace_back(angle(rng), i == 0 ? 0.0 : ratio(rng));
    return t;
}

// Segments of one kind: start points in a square around `centre`, end points up to `span`
// away along each axis; whole-number coordinates when `whole`.
struct segment_kind {
    const char* name;
    double centre;
    double spread;
    double span;
    bool whole;
};

const segment_kind kinds[] = {
    {"whole_pixels_in_the_window", 320, 320, 640, true},
    {"sub_pixel", 320, 320, 0.99, false},
    {"a_few_pixels", 320, 320, 6, false},
    {"window_sized", 320, 320, 700, false},
    {"long", 320, 1e5, 1e5, false},
    {"negative_far_away", -1e6, 10, 50, false},
    {"beyond_the_int_range", 0, 1e10, 1e10, false},
    {"huge", 0, 1e300, 1e300, false},
};

void PrintTo(const segment_kind& k, std::ostream* os) {
    *os << k.name;
}

std::vector<std::pair<coord, coord>> segments_of(const segment_kind& k, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(-1, 1);
    const auto pick = [&](double centre, double spread) {
        const double v = centre + unit(rng) * spread;
        return k.whole ? std::round(v) : v;
    };
    std::vector<std::pair<coord, coord>> s;
    for (int i = 0; i < 3000; ++i) {
        const coord a(pick(k.centre, k.spread), pick(k.centre, k.spread));
        s.push_back({a, coord(pick(a.first, k.span), pick(a.second, k.span))});
    }
    // Straight along the axes in both directions, and a point onto itself.
    const coord a = s.front().first;
    for (double d : {k.span + 1, -(k.span + 1), 0.5, -0.5, 0.0}) {
        s.push_back({a, coord(a.first + d, a.second)});
        s.push_back({a, coord(a.first, a.second + d)});
    }
    return s;
}

class cached_division : public ::testing::TestWithParam<segment_kind> {};

TEST_P(cached_division, matches_the_plain_computation_bit_for_bit) {
    std::mt19937_64 rng(20261216);
    std::vector<v_coord> tables = {fixtures::table_of(fixtures::peak_clicks)};
    // Every size that div_l maps with its own code, and larger ones.
    for (std::size_t entries = 2; entries <= 9; ++entries)
        tables.push_back(random_table(rng, entries));
    tables.push_back(random_table(rng, 40));
    // Products that two doubles cannot hold exactly: too small, infinite, not a number.
    const double inf = std::numeric_limits<double>::infinity();
    tables.push_back({{0, 0}, {0.3, 1e-300}, {1.2, 3e-310}, {0, 1}});
    tables.push_back({{0, 0}, {0.5, inf}, {0, 1}});
    tables.push_back({{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0.5}, {0, 1}});

    const auto segments = segments_of(GetParam(), rng);
    for (const v_coord& table : tables) {
        u_div_policy policy(table);
        // Twice over, so that directions are met both fresh and after other directions have
        // taken their place.
        for (int round = 0; round < 2; ++round)
            for (const auto& s : segments) {
                const v_paircoord got = policy.div_l(s.first, s.second, 3, 9);
                const v_paircoord want = fixtures::plain_division(table, s.first, s.second);
                ASSERT_TRUE(fixtures::same_pieces(got, want))
                    << "table of " << table.size() << " entries, segment (" << s.first.first << ", "
                    << s.first.second << ") -> (" << s.second.first << ", " << s.second.second
                    << ")";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(kinds, cached_division, ::testing::ValuesIn(kinds),
                         test_names::case_name());

// Non-finite coordinates have no truncated difference of their own; they must still not share a
// cached direction with finite ones.
TEST(cached_division, non_finite_coordinates_match_the_plain_computation) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const v_coord table = fixtures::table_of(fixtures::peak_clicks);
    u_div_policy policy(table);
    const std::pair<coord, coord> segments[] = {
        {{100, 300}, {540, 300}}, {{0, 0}, {nan, 0}},  {{0, 0}, {0, 0}},
        {{0, 0}, {inf, 5}},       {{-inf, 0}, {0, 0}}, {{0, nan}, {1, 1}},
        {{100, 300}, {540, 300}}, {{0, 0}, {0, -inf}}, {{0, 0}, {0.2, 0.1}},
    };
    for (const auto& s : segments)
        EXPECT_TRUE(fixtures::same_pieces(policy.div_l(s.first, s.second, 1, 1),
                                          fixtures::plain_division(table, s.first, s.second)))
            << "(" << s.first.first << ", " << s.first.second << ") -> (" << s.second.first << ", "
            << s.second.second << ")";
}

// A direction where one product of an entry splits and the other does not is mapped the plain
// way too. cos(1e-9) is exactly 1, so that entry's cos product is the ratio itself and splits,
// while its sin product, a fraction of the smallest doubles, does not; near pi / 2 the other
// way round. From the origin the mapped coordinate keeps those low bits.
TEST(cached_division, one_product_that_does_not_split_is_enough) {
    for (const double t : {1e-9, 1.5707963267948966}) {
        const v_coord table = {{0, 0}, {t, 3e-310}};
        u_div_policy policy(table);
        for (const double l : {1000.0, 777.0, 12345.0}) {
            const coord a(0, 0), b(l, 0);
            EXPECT_TRUE(fixtures::same_pieces(policy.div_l(a, b, 1, 1),
                                              fixtures::plain_division(table, a, b)))
                << "entry angle " << t << ", length " << l;
        }
    }
}

// A copied policy keeps dividing correctly after the original, whose rows it was copied from,
// is gone; so does one assigned over another.
TEST(cached_division, copies_outlive_the_original) {
    const v_coord table = fixtures::table_of(fixtures::peak_clicks);
    const std::pair<coord, coord> segments[] = {
        {{100, 300}, {540, 300}}, {{10, 20}, {300, 170}}, {{540, 300}, {100, 300}}};
    auto* original = new u_div_policy(table);
    for (const auto& s : segments)
        original->div_l(s.first, s.second, 1, 1);
    u_div_policy copy(*original);
    u_div_policy assigned(v_coord{{0, 0}, {0, 1}});
    assigned = *original;
    // The original's rows are taken by other directions before it goes, so that a copy still
    // reading them would find other products under its keys.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coordinate(0, 640);
    for (int i = 0; i < 3000; ++i)
        original->div_l({coordinate(rng), coordinate(rng)}, {coordinate(rng), coordinate(rng)}, 1,
                        1);
    delete original;
    for (const auto& s : segments) {
        EXPECT_TRUE(fixtures::same_pieces(copy.div_l(s.first, s.second, 1, 1),
                                          fixtures::plain_division(table, s.first, s.second)));
        EXPECT_TRUE(fixtures::same_pieces(assigned.div_l(s.first, s.second, 1, 1),
                                          fixtures::plain_division(table, s.first, s.second)));
    }
}

} // namespace
