// The integer arithmetic against the x87's long double, which these tests need: every operation
// of the engine over a table of corner cases and a seeded sweep, then whole divisions and whole
// draws, each to the bit.
#include "division.h"
#include "extended.h"
#include "fractal_printer.h"
#include "reference_models.h"
#include "table_policy.h"
#include "typical_run.h"
#include "usr_div_policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using extended::emulated;
using extended::native;

static_assert(std::numeric_limits<long double>::digits == 64,
              "these tests compare against a long double with a 64-bit significand");

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The same bits, or both NaN: a NaN's sign and payload are left to the hardware.
bool same(double x, double y) {
    return fixtures::same_value(x, y);
}

std::string hex(double d) {
    std::ostringstream s;
    s << std::hexfloat << d;
    return s.str();
}

// An emulated value as a long double, exactly.
long double value_of(const extended::detail::wide& w) {
    const long double v = std::ldexp(static_cast<long double>(w.m), w.e);
    return w.negative ? -v : v;
}

bool same(long double x, long double y) {
    return x == y && std::signbit(x) == std::signbit(y);
}

// Doubles that reach the corners of the roundings: short significands, whose products and sums
// land exactly half way between extended values and between doubles; powers of two and their
// neighbours; subnormal, huge and non-finite values; and plain random bits.
double corner_double(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> exponent(-60, 60);
    const double sign = rng() & 1 ? -1.0 : 1.0;
    switch (kind(rng)) {
    case 0: { // a few bits, anywhere in the significand's reach
        const double m = static_cast<double>(rng() % 4096 + 1);
        return sign * std::ldexp(m, exponent(rng));
    }
    case 1: { // 1 plus a few low bits: products spill just past 64 bits
        const int low = 40 + static_cast<int>(rng() % 13);
        return sign *
               std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() % 16), -low), exponent(rng));
    }
    case 2: // a power of two, or its neighbour
        return sign * std::nextafter(std::ldexp(1.0, exponent(rng)), rng() & 1 ? inf : 0.0);
    case 3: { // any finite bits
        double d;
        do {
            const std::uint64_t b = rng();
            std::memcpy(&d, &b, sizeof d);
        } while (!std::isfinite(d));
        return d;
    }
    case 4: // subnormal and near the bottom of the normal range
        return sign * std::ldexp(static_cast<double>(rng() % (1u << 20) + 1),
                                 -1074 + static_cast<int>(rng() % 80));
    case 5: // near the top of the range
        return sign * std::ldexp(1.0 + static_cast<double>(rng() % 1024) / 1024,
                                 1000 + static_cast<int>(rng() % 24));
    case 6: { // window-sized with fractions
        std::uniform_real_distribution<double> u(-700, 700);
        return u(rng);
    }
    case 7: { // a cos or sin
        std::uniform_real_distribution<double> u(-7, 7);
        return std::cos(u(rng));
    }
    case 8:
        return rng() % 4 == 0 ? nan : sign * (rng() & 2 ? inf : 0.0);
    default: {
        std::uniform_real_distribution<double> u(0, 3);
        return u(rng);
    }
    }
}

// The products, mappings and plain mappings of one case, in both arithmetics; the failure
// names the case in exact hexadecimal.
void expect_same_operations(double c, double ratio, double l, double origin) {
    const std::string where =
        "c " + hex(c) + ", ratio " + hex(ratio) + ", l " + hex(l) + ", origin " + hex(origin);
    EXPECT_TRUE(same(native::plain(c, ratio, l, origin), emulated::plain(c, ratio, l, origin)))
        << "plain: " << where;
    emulated::product e;
    if (!emulated::make_product(c, ratio, e))
        return;
    ASSERT_TRUE(same(value_of(e.exact), static_cast<long double>(c) * ratio))
        << "product: " << where;
    // A mapping from the product computes what the plain mapping does. The engine on this
    // hardware maps only from products that its two doubles hold, the rest the plain way; the
    // integers map from every finite one.
    const double want = native::plain(c, ratio, l, origin);
    EXPECT_TRUE(same(want, emulated::map(e, emulated::factor_of(l), origin))) << "map: " << where;
    EXPECT_TRUE(same(want, emulated::map_exactly(e.exact, emulated::factor_of(l), origin)))
        << "map in integers: " << where;
    native::product n;
    if (native::make_product(c, ratio, n)) {
        EXPECT_TRUE(same(want, native::map(n, native::factor_of(l), origin)))
            << "the hardware's map: " << where;
    }
}

struct operation_case {
    const char* name;
    double c, ratio, l, origin;
};

const operation_case operation_cases[] = {
    // 1 + 2^-53 + 2^-70 rounds to 1 + 2^-53 in extended precision, then half way to even:
    // 1, where one rounding to double would give 1 + 2^-52.
    {"rounds_twice_half_way_to_even", 1, 0x1p-53 + 0x1p-70, 1, 1},
    {"rounds_twice_half_way_up", 1, 0x1.8p-52 + 0x1p-70, 1, 1},
    // (1 + 2^-52)(1 + 2^-12) ends in 2^-64, half way between extended values: to even.
    {"product_half_way_to_even", 1 + 0x1p-52, 1 + 0x1p-12, 3, 0.25},
    {"product_half_way_up", 1 + 0x1p-52, 1 + 0x1p-12 + 0x1p-52, 3, 0.25},
    {"sum_carries_into_the_next_power", 1 - 0x1p-53, 1, 1 + 0x1p-52, 0x1p-60},
    {"difference_loses_the_top_bits", 1 + 0x1p-52, 1 + 0x1p-52, 1, -(1 + 0x1p-51)},
    {"cancels_to_positive_zero", 0.5, 2, 3, -3},
    {"negative_zeros", -0.0, 1, 1, -0.0},
    {"zero_product_keeps_the_origin", 0, 5, 7, -0.0},
    {"origin_far_above", 0x1p-40, 0.75, 1e-3, 3e8},
    {"origin_far_below", 0.7, 1.3, 1e200, 1e-300},
    {"result_subnormal", 0x1p-540, 0x1p-540, 1.5, 0},
    {"result_rounds_to_the_smallest_subnormal", 0x1p-538, 0x1p-537, 0.75, 0},
    {"result_below_half_the_smallest_subnormal", 0x1p-538, 0x1p-538, 1, 0},
    {"result_rounds_into_the_normal_range", 1 - 0x1p-53, 0x1p-511, 0x1p-511, 0},
    {"product_subnormal_with_a_huge_length", 0.3, 1e-310, 1e300, 4},
    {"product_below_the_smallest_subnormal", 0x1.65ef7d4334318p-66, 0x1.4cc94p-1015, 0x1.444p+1010,
     0x1.fffffffffffffp-32},
    {"product_beyond_double_range", 1e300, 1e300, 1e-300, 1},
    {"result_overflows", 1e300, 1e300, 1e300, 0},
    {"result_just_below_overflow", 1, std::numeric_limits<double>::max(), 1, 0x1p969},
    {"result_rounds_to_overflow", 1, std::numeric_limits<double>::max(), 1, 0x1p970},
    {"infinite_length", 0.5, 1, inf, 2},
    {"infinite_length_and_zero_product", 0, 1, inf, 2},
    {"infinite_origin", 0.5, 1, 2, -inf},
    {"opposite_infinities", -0.5, 1, inf, inf},
    {"infinite_ratio", 0.5, inf, 3, 0},
    {"not_a_number", 0.5, 1, nan, 0},
};

void PrintTo(const operation_case& k, std::ostream* os) {
    *os << k.name;
}

class extended_operation : public ::testing::TestWithParam<operation_case> {};

TEST_P(extended_operation, matches_the_hardware) {
    const operation_case& k = GetParam();
    expect_same_operations(k.c, k.ratio, k.l, k.origin);
    expect_same_operations(-k.c, k.ratio, k.l, -k.origin);
}

INSTANTIATE_TEST_SUITE_P(cases, extended_operation, ::testing::ValuesIn(operation_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(extended_operation, matches_the_hardware_over_a_seeded_sweep) {
    std::mt19937_64 rng(20261217);
    for (int i = 0; i < 400000; ++i) {
        expect_same_operations(corner_double(rng), corner_double(rng), corner_double(rng),
                               corner_double(rng));
        if (HasFailure())
            return;
    }
}

// The window's pieces: cos and sin products of ratios in [0, 3], lengths and origins of pixels,
// where the doubles alone decide nearly every coordinate.
TEST(extended_operation, matches_the_hardware_on_window_sized_pieces) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> angle(-7, 7), ratio(0, 3), length(0, 600), at(0, 640);
    for (int i = 0; i < 400000; ++i) {
        const double l = std::ldexp(length(rng), -static_cast<int>(rng() % 24));
        expect_same_operations(std::cos(angle(rng)), ratio(rng), l, at(rng));
        if (HasFailure())
            return;
    }
}

// A long double with a 64-bit significand, exactly.
extended::detail::wide wide_of(long double v) {
    int e = 0;
    const long double m = std::frexp(std::fabs(v), &e);
    if (v == 0)
        return {0, 0, std::signbit(v)};
    return {static_cast<std::uint64_t>(std::ldexp(m, 64)), e - 64, std::signbit(v)};
}

// Sums of any two extended values, at every distance between their exponents: the ties that
// a sum of an extended value and a double cannot reach.
TEST(extended_operation, sums_match_the_hardware) {
    using extended::detail::add;
    // 1 - 2^-65 (1 + 2^-63) lies just below half way between 1 - 2^-64 and 1, which only the
    // last bit of the smaller value, shifted out, tells.
    const long double cases[][2] = {
        {1, -(0x1p-65L + 0x1p-128L)}, {1, -0x1p-65L}, {1, 0x1p-64L + 0x1p-127L},
        {0x1p-100L, -0x1p-100L},      {-0.0L, -0.0L}, {-0.0L, 0.0L}};
    for (const auto& c : cases)
        EXPECT_TRUE(same(value_of(add(wide_of(c[0]), wide_of(c[1]))), c[0] + c[1]))
            << std::hexfloat << c[0] << " + " << c[1];
    std::mt19937_64 rng(13);
    for (int i = 0; i < 300000 && !HasFailure(); ++i) {
        // Significands with runs of zeros or ones at either end, as ties need.
        const auto significand = [&] {
            std::uint64_t m = rng() | std::uint64_t{1} << 63;
            switch (rng() % 4) {
            case 0:
                return m & ~((std::uint64_t{1} << (rng() % 63)) - 1);
            case 1:
                return m | ((std::uint64_t{1} << (rng() % 63)) - 1);
            default:
                return m;
            }
        };
        const long double x = std::ldexp(static_cast<long double>(significand()), -63);
        const long double y = std::ldexp(static_cast<long double>(significand()),
                                         -63 - static_cast<int>(rng() % 140));
        const long double sx = rng() & 1 ? -x : x, sy = rng() & 1 ? -y : y;
        ASSERT_TRUE(same(value_of(add(wide_of(sx), wide_of(sy))), sx + sy))
            << std::hexfloat << sx << " + " << sy;
    }
}

// Floats as the direction rule meets them: whole pixel differences, far apart, and not finite.
float corner_float(std::mt19937_64& rng) {
    switch (rng() % 5) {
    case 0:
        return static_cast<float>(static_cast<std::int32_t>(rng() % 2000) - 1000);
    case 1:
        return std::ldexp(static_cast<float>(rng() % (1u << 24)), static_cast<int>(rng() % 20));
    case 2:
        return -std::ldexp(static_cast<float>(rng() % (1u << 24)), static_cast<int>(rng() % 20));
    case 3: {
        float f;
        const auto b = static_cast<std::uint32_t>(rng());
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    default:
        return std::nextafter(static_cast<float>(rng() % 1000), 0.0f);
    }
}

TEST(extended_operation, differences_and_squares_match_the_hardware) {
    struct pair {
        float x, x1;
    };
    const float big = 2147483648.0f;
    const pair cases[] = {
        {3.0f, std::nextafter(2.0f, 3.0f)}, // just below a whole difference
        {big, 0.0f},                        // 2^31 saturates
        {-big, 0.0f},
        {std::nextafter(-big, 0.0f), 0.0f},
        {0x1p-140f, -0x1p100f}, // far apart: the sum is rounded
        {1e30f, 1e30f},
        {static_cast<float>(inf), 5.0f},
        {5.0f, static_cast<float>(inf)},
        {static_cast<float>(inf), static_cast<float>(inf)},
        {static_cast<float>(nan), 1.0f},
        {-0.0f, 0.0f},
        // 1 - 2^-65 - 2^-88: the bits far below decide that it rounds down, to below 1.
        {1.0f, 0x1.000002p-65f},
        {-1.0f, -0x1.000002p-65f},
    };
    for (const pair& p : cases)
        EXPECT_EQ(native::truncated_difference(p.x, p.x1),
                  emulated::truncated_difference(p.x, p.x1))
            << hex(p.x) << " - " << hex(p.x1);
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
        const float x = corner_float(rng), x1 = corner_float(rng);
        ASSERT_EQ(native::truncated_difference(x, x1), emulated::truncated_difference(x, x1))
            << hex(x) << " - " << hex(x1);
        // Squared sides are whole numbers up to 2^31 in the angle's rule.
        const float l = static_cast<float>(rng() % (1u << 31)),
                    h = static_cast<float>(rng() % 4096);
        ASSERT_TRUE(same(native::sum_of_squares(l, h), emulated::sum_of_squares(l, h)))
            << hex(l) << ", " << hex(h);
    }
}

// Segments from the window to far outside the int range, with random tables of each size the
// division maps with its own code and a larger one.
std::vector<std::pair<coord, coord>> some_segments(std::mt19937_64& rng) {
    std::vector<std::pair<coord, coord>> s;
    std::uniform_real_distribution<double> unit(-1, 1);
    for (const double scale : {0.3, 5.0, 640.0, 1e5, 1e10, 1e300})
        for (int i = 0; i < 400; ++i) {
            const coord a(320 + unit(rng) * scale, 240 + unit(rng) * scale);
            s.push_back({a, coord(a.first + unit(rng) * scale, a.second + unit(rng) * scale)});
        }
    s.push_back({{0, 0}, {inf, 5}});
    s.push_back({{0, nan}, {1, 1}});
    s.push_back({{3, 3}, {3, 3}});
    return s;
}

TEST(emulated_division, gives_the_hardware_pieces) {
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> angle(-7, 7), ratio(0, 3);
    std::vector<v_coord> tables = {fixtures::table_of(fixtures::peak_clicks)};
    for (const std::size_t entries : {2, 3, 4, 5, 6, 7, 12}) {
        v_coord t;
        for (std::size_t i = 0; i < entries; ++i)
            t.emplace_back(angle(rng), i == 0 ? 0.0 : ratio(rng));
        tables.push_back(t);
    }
    // Products the hardware's two doubles cannot hold, which it maps the plain way.
    tables.push_back({{0, 0}, {0.3, 1e-300}, {1.2, 3e-310}, {0, 1}});
    tables.push_back({{0, 0}, {0.5, inf}, {0, 1}});
    const auto segments = some_segments(rng);
    for (const v_coord& table : tables) {
        division::direction_cache<native> hardware;
        division::direction_cache<emulated> integers;
        hardware.reset(table.size());
        integers.reset(table.size());
        for (const auto& s : segments)
            ASSERT_TRUE(fixtures::same_pieces(division::divide(hardware, table, s.first, s.second),
                                              division::divide(integers, table, s.first, s.second)))
                << table.size() << " entries, (" << hex(s.first.first) << ", "
                << hex(s.first.second) << ") -> (" << hex(s.second.first) << ", "
                << hex(s.second.second) << ")";
    }
}

// A whole draw: the pieces that reach the drawing policy, at every level.
struct drawn {
    static inline v_paircoord pieces;
    void draw(const coord& a, const coord& b, int, int) { pieces.emplace_back(a, b); }
};

struct emulated_policy {
    static inline v_coord table;
    division::direction_cache<emulated> m_cache;
    emulated_policy() { m_cache.reset(table.size()); }
    const v_paircoord div_l(const coord& a, const coord& b, int, int) {
        return division::divide(m_cache, table, a, b);
    }
};

v_paircoord draw_with_policy_of(bool integers, const v_coord& table, int depth) {
    drawn::pieces.clear();
    if (integers) {
        emulated_policy::table = table;
        fract::fractal_printer<emulated_policy, drawn> p;
        p.print_fractal(fixtures::base_start, fixtures::base_end, depth);
    } else {
        fixtures::table_policy::table = table;
        fract::fractal_printer<fixtures::table_policy, drawn> p;
        p.print_fractal(fixtures::base_start, fixtures::base_end, depth);
    }
    return drawn::pieces;
}

TEST(emulated_division, draws_the_hardware_curve) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> at(0, 640);
    std::vector<v_coord> tables = {fixtures::table_of(fixtures::peak_clicks)};
    // Generators clicked anywhere in the window, as a user may.
    for (int i = 0; i < 6; ++i) {
        std::vector<coord> clicks = {fixtures::reference_start};
        for (int k = 0; k < 3; ++k)
            clicks.emplace_back(at(rng), at(rng) * 0.75);
        clicks.push_back(fixtures::reference_end);
        tables.push_back(fixtures::table_of(clicks));
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const int depth = i == 0 ? 9 : 7;
        const v_paircoord want = draw_with_policy_of(false, tables[i], depth);
        const v_paircoord got = draw_with_policy_of(true, tables[i], depth);
        EXPECT_TRUE(fixtures::same_pieces(want, got)) << "table " << i << " at depth " << depth;
    }
}

} // namespace
