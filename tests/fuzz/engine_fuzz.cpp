// Fuzzes the engine: a generator table and a segment built from the input bytes, walked to a
// depth of up to 5 with the program's painter, checking what must hold for any input: every
// division gives the very bits of the plain computation, whose direction is checked against
// the rule written out once more here, and the same bits in the integer arithmetic that
// targets without the x87's long double use.
#include "fractal_printer.h"
#include "painter.h"
#include "reference_models.h"
#include "table_policy.h"
#include "usr_div_policy.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long lines_drawn = 0;
long divisions = 0;
long draws = 0;
long pieces_wrong = 0;
long joins_broken = 0;
long pieces_differ = 0;
long keys_differ = 0;
long emulated_differ = 0;
// The fuzzed table, which every policy the printer constructs divides by.
v_coord& table = fixtures::table_policy::table;

bool same_point(const coord& a, const coord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The real division policy over the fuzzed table, checked at every division.
struct checked_div {
    fixtures::table_policy m_policy;
    division::direction_cache<extended::emulated> m_emulated;
    checked_div() { m_emulated.reset(table.size()); }
    const v_paircoord div_l(const coord& a, const coord& b, int n_rec, int max_l) {
        ++divisions;
        const coord_math::direction_key key = coord_math::direction_of(a, b);
        if (key.dx != fixtures::truncated_extended(a.first, b.first) ||
            key.dy != fixtures::truncated_extended(a.second, b.second))
            ++keys_differ;
        const v_paircoord pieces = m_policy.div_l(a, b, n_rec, max_l);
        if (!fixtures::same_pieces(pieces, division::divide(m_emulated, table, a, b)))
            ++emulated_differ;
        if (pieces.size() != (table.empty() ? 0 : table.size() - 1))
            ++pieces_wrong;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (!same_point(pieces[i].first, pieces[i - 1].second))
                ++joins_broken;
        // The plain computation costs a cos and a sin per point: the first divisions of each
        // input, those of the upper levels, are enough to meet every kind of segment.
        if (divisions <= 500) {
            const v_paircoord plain = fixtures::plain_division(table, a, b);
            if (!fixtures::same_pieces(plain, pieces))
                ++pieces_differ;
        }
        return pieces;
    }
};

struct counted_painter {
    painter m_painter;
    void draw(const coord& a, const coord& b, int n_rec, int max_r) {
        ++draws;
        m_painter.draw(a, b, n_rec, max_r);
    }
};

// Any double at all, or a window-sized one with fractions, or a tiny one.
double take_double(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {
        const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 1:
        return in.ConsumeIntegralInRange(-2000, 2000) / 4.0;
    case 2:
        return in.ConsumeFloatingPointInRange(-1.0, 1.0);
    default:
        return in.ConsumeFloatingPoint<double>();
    }
}

long power(long p, int e) {
    long r = 1;
    while (e-- > 0)
        r *= p;
    return r;
}

void fail(const char* what) {
    std::fprintf(stderr, "engine invariant broken: %s\n", what);
    std::abort();
}

} // namespace

// The painter's way out, recorded: the ints are whatever the painter made of the coordinates.
void line(int, int, int, int) {
    ++lines_drawn;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    int depth = in.ConsumeIntegralInRange(-1, 5);
    const std::size_t k = in.ConsumeIntegralInRange<std::size_t>(0, 16);
    const coord a(take_double(in), take_double(in));
    const coord b(take_double(in), take_double(in));
    table.clear();
    for (std::size_t i = 0; i < k; ++i) {
        const double angle = take_double(in);
        table.emplace_back(angle, take_double(in));
    }
    const long p = k == 0 ? 0 : long(k) - 1;
    // Keep one input's walk to some ten thousand divisions.
    while (depth > 1 && power(p, depth - 1) > 10000)
        --depth;

    lines_drawn = divisions = draws = pieces_wrong = joins_broken = pieces_differ = keys_differ =
        emulated_differ = 0;
    {
        fract::fractal_printer<checked_div, counted_painter> printer;
        printer.print_fractal(a, b, depth);
        if (fract::fractal_printer<checked_div, counted_painter>::current_level() != 0)
            fail("level counter not back at 0");
    }
    if (pieces_wrong != 0)
        fail("a division did not give one piece fewer than the table has entries");
    if (joins_broken != 0)
        fail("a piece did not start where the previous one ended");
    if (pieces_differ != 0)
        fail("a division differed from the plain computation");
    if (keys_differ != 0)
        fail("a truncated difference was not the extended one");
    if (emulated_differ != 0)
        fail("a division in the integer arithmetic differed from the hardware's");
    long want_divisions = 0, want_draws = 1;
    for (int level = 1; level <= depth; ++level) {
        want_divisions += power(p, level - 1);
        want_draws += power(p, level);
    }
    if (divisions != want_divisions || draws != want_draws)
        fail("call counts differ from the levels' table");
    if (lines_drawn != (depth >= 1 ? power(p, depth - 1) : 0))
        fail("the painter drew other than the deepest level");
    return 0;
}
