/*
 * Runs fractal_printer with policies that record its calls, and compares the records with expected
 * ones. The counting policies check how many draws and divisions a depth and a piece count give,
 * and in which order the policies come and go. A recorder over table_policy checks the deepest
 * pieces against a breadth-first build, and the logging policies check the whole call sequence
 * against a plain recursion. The records outlive the printers, so a test sets or clears them
 * before a walk and reads them afterwards.
 */
#include "fractal_printer.h"
#include "table_policy.h"
#include "typical_run.h"
#include "usr_div_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test policies keep their observations in statics: the printer creates them itself.
struct observed {
    static int pieces; // pieces per division
    static int divisions;
    static std::vector<int> drawn_levels;
    static std::vector<std::string> lifecycle;
    // Has to run before a printer is constructed: the policy constructors already append to
    // lifecycle, and div_l reads pieces.
    static void reset(int p) {
        pieces = p;
        divisions = 0;
        drawn_levels.clear();
        lifecycle.clear();
    }
};
int observed::pieces = 0;
int observed::divisions = 0;
std::vector<int> observed::drawn_levels;
std::vector<std::string> observed::lifecycle;

// Cuts a segment into equal straight pieces.
struct counting_div {
    counting_div() { observed::lifecycle.push_back("div created"); }
    ~counting_div() { observed::lifecycle.push_back("div deleted"); }
    const v_paircoord div_l(const coord& a, const coord& b, int, int) {
        ++observed::divisions;
        v_paircoord out;
        const int p = observed::pieces;
        // With p == 0 the body is skipped, so nothing is divided by zero and the result is empty.
        // The t1 of one piece is the same quotient as the t0 of the next, so neighbours share a
        // point: with p = 4, piece 1 runs from 0.25 to 0.5.
        for (int i = 0; i < p; ++i) {
            const double t0 = double(i) / p, t1 = double(i + 1) / p;
            out.push_back(
                {{a.first + (b.first - a.first) * t0, a.second + (b.second - a.second) * t0},
                 {a.first + (b.first - a.first) * t1, a.second + (b.second - a.second) * t1}});
        }
        return out;
    }
};

struct counting_draw {
    counting_draw() { observed::lifecycle.push_back("draw created"); }
    ~counting_draw() { observed::lifecycle.push_back("draw deleted"); }
    void draw(const coord&, const coord&, int n_rec, int) {
        observed::drawn_levels.push_back(n_rec);
    }
};

typedef fract::fractal_printer<counting_div, counting_draw> counting_printer;

// For depth d >= 1 and p pieces, level d has p^(d-1) draws, and the level after it is still drawn
// but no longer divided. Depth 2 with 4 pieces gives 1 + 4 + 16 = 21 draws, 1 + 4 = 5 divisions, 4
// draws at level 2 and a deepest level of 3.
struct walk_case {
    int depth;
    int pieces;
    int at_max;    // draw calls at the maximum level: what the painter draws
    int divisions; // calls of div_l
    int draws;     // calls of draw
    int nesting;   // deepest level seen
};

// A depth below 1 still gives one draw, at level 1, and no division. Zero pieces end the walk
// after the first division, so the deepest level stays 1; with depth 1 that single draw is also
// the one at the maximum.
const walk_case walk_cases[] = {
    {-3, 4, 0, 0, 1, 1}, {0, 4, 0, 0, 1, 1},     {1, 4, 1, 1, 5, 2},
    {2, 4, 4, 5, 21, 3}, {4, 4, 64, 85, 341, 5}, {3, 0, 0, 1, 1, 1},
    {1, 0, 1, 1, 1, 1},  {6, 1, 1, 6, 7, 7},     {5, 2, 16, 31, 63, 6},
};

// gtest finds this overload through the argument's namespace and uses it to describe the parameter
// in failure messages.
void PrintTo(const walk_case& c, std::ostream* os) {
    *os << "depth " << c.depth << ", " << c.pieces << " pieces per division";
}

class walk_table : public testing::TestWithParam<walk_case> {};

TEST_P(walk_table, counts_calls_by_level) {
    const walk_case& c = GetParam();
    observed::reset(c.pieces);
    {
        counting_printer printer;
        printer.print_fractal({0, 0}, {81, 0}, c.depth);
        // The counter is read through the type, not the object, so a leftover value would shift
        // the levels of the next case.
        EXPECT_EQ(counting_printer::current_level(), 0);
    }
    int at_max = 0, deepest = 0;
    for (int n : observed::drawn_levels) {
        at_max += n == c.depth;
        deepest = std::max(deepest, n);
    }
    EXPECT_EQ(at_max, c.at_max);
    EXPECT_EQ(observed::divisions, c.divisions);
    EXPECT_EQ(int(observed::drawn_levels.size()), c.draws);
    EXPECT_EQ(deepest, c.nesting);
}

INSTANTIATE_TEST_SUITE_P(depths, walk_table, testing::ValuesIn(walk_cases));

TEST(printer, creates_division_first_and_deletes_drawing_first) {
    observed::reset(2);
    { counting_printer printer; }
    // Destruction mirrors construction. The block above ends the printer's life before the list is
    // compared.
    const std::vector<std::string> want = {"div created", "draw created", "draw deleted",
                                           "div deleted"};
    EXPECT_EQ(observed::lifecycle, want);
}

TEST(printer, second_call_starts_again_at_level_one) {
    observed::reset(4);
    counting_printer printer;
    printer.print_fractal({0, 0}, {9, 0}, 2);
    // Drops the first walk's levels, so that front() below is the first draw of the second walk. A
    // counter left above 0 would make it greater than 1.
    observed::drawn_levels.clear();
    printer.print_fractal({0, 0}, {9, 0}, 2);
    ASSERT_FALSE(observed::drawn_levels.empty());
    EXPECT_EQ(observed::drawn_levels.front(), 1);
    EXPECT_EQ(counting_printer::current_level(), 0);
}

// The real division policy over the generator of the typical run, drawn by a recorder.
struct segment_recorder {
    static v_paircoord drawn;
    void draw(const coord& a, const coord& b, int n_rec, int max_r) {
        // The walk also draws the upper levels and one level past the maximum; the filter leaves
        // the pieces at level max_r.
        if (n_rec == max_r)
            drawn.emplace_back(a, b);
    }
};
v_paircoord segment_recorder::drawn;

TEST(printer, deepest_pieces_come_in_order_along_the_curve) {
    segment_recorder::drawn.clear();
    fixtures::table_policy::table = fixtures::table_of(fixtures::peak_clicks);
    fract::fractal_printer<fixtures::table_policy, segment_recorder> printer;
    printer.print_fractal(fixtures::base_start, fixtures::base_end, 4);

    // The same levels built breadth-first, each level's pieces kept in order.
    fixtures::table_policy div;
    v_paircoord level = {{fixtures::base_start, fixtures::base_end}};
    // The base segment is level 1, so three rounds reach level 4 with 1, 4, 16 and then 64 pieces.
    // A depth-first walk meets the pieces of one level in this same order, which lets the two
    // lists be compared element by element.
    for (int n = 1; n < 4; ++n) {
        v_paircoord next;
        for (const pair_coord& s : level)
            for (const pair_coord& piece : div.div_l(s.first, s.second, n, 4))
                next.push_back(piece);
        level = next;
    }
    ASSERT_EQ(level.size(), 64u);
    EXPECT_EQ(segment_recorder::drawn, level);
    // The curve rises above the base segment: smaller y is up the window.
    double top = 300;
    for (const pair_coord& s : level)
        top = std::min(top, s.second.second);
    EXPECT_LT(top, 300 - 100);
}

// Every policy call, in order, with its segment, its levels and the shared counter: the printer
// must make the very calls of the plain recursion, whatever shortcuts it takes at the bottom.
struct call {
    char kind; // 'v' for div_l, 'd' for draw
    coord a, b;
    int n, max_l, counter;
    // Coordinates are compared exactly, without a tolerance, because both sides compute them with
    // cut from the same inputs.
    bool operator==(const call& o) const {
        return kind == o.kind && a == o.a && b == o.b && n == o.n && max_l == o.max_l &&
               counter == o.counter;
    }
};

std::vector<call> calls;
int logged_pieces = 0;
// Separate from the printer's own counter, so the expected levels do not depend on the code under
// test.
int& expected_counter() {
    static int c = 0;
    return c;
}

// Cutting (0,0)-(90,0) in three gives (0,0)-(30,0), (30,1)-(60,1) and (60,2)-(90,2), so a swapped
// or repeated piece changes the recorded calls.
v_paircoord cut(const coord& a, const coord& b) {
    v_paircoord out;
    for (int i = 0; i < logged_pieces; ++i) {
        const double t0 = double(i) / logged_pieces, t1 = double(i + 1) / logged_pieces;
        // Bent a little, so that every piece is a segment of its own.
        out.push_back(
            {{a.first + (b.first - a.first) * t0, a.second + (b.second - a.second) * t0 + i},
             {a.first + (b.first - a.first) * t1, a.second + (b.second - a.second) * t1 + i}});
    }
    return out;
}

// The policies and the printer type name each other, so declarations come first. logging_div calls
// current_level() while logging_draw is still incomplete, so the printer's class definition must
// not need complete policy types.
struct logging_div;
struct logging_draw;
typedef fract::fractal_printer<logging_div, logging_draw> logging_printer;

struct logging_div {
    const v_paircoord div_l(const coord& a, const coord& b, int n, int max_l) {
        calls.push_back({'v', a, b, n, max_l, logging_printer::current_level()});
        return cut(a, b);
    }
};

struct logging_draw {
    void draw(const coord& a, const coord& b, int n, int max_l) {
        calls.push_back({'d', a, b, n, max_l, logging_printer::current_level()});
    }
};

// The walk written out plainly: draw, divide while the level is at most the maximum, recurse.
void plain_walk(const coord& a, const coord& b, int max_l, std::vector<call>& out) {
    // Raised on entry and lowered on exit, so n is the nesting level and siblings get the same
    // one. Depth 1 with three pieces yields d1, v1, d2, d2, d2.
    const int n = ++expected_counter();
    out.push_back({'d', a, b, n, max_l, n});
    if (n <= max_l) {
        out.push_back({'v', a, b, n, max_l, n});
        for (const pair_coord& p : cut(a, b))
            plain_walk(p.first, p.second, max_l, out);
    }
    --expected_counter();
}

TEST(printer, makes_the_calls_of_the_plain_recursion_in_order) {
    const struct {
        int depth, pieces;
    } cases[] = {{-1, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 3}, {4, 1}, {3, 0}, {2, 2}};
    for (const auto& c : cases) {
        // Both walks read this through cut, so it is set before either starts.
        logged_pieces = c.pieces;
        calls.clear();
        std::vector<call> want;
        plain_walk({0, 0}, {90, 0}, c.depth, want);
        {
            logging_printer printer;
            printer.print_fractal({0, 0}, {90, 0}, c.depth);
        }
        // Stops on unequal lengths, since the loop below indexes calls by the size of want.
        ASSERT_EQ(calls.size(), want.size())
            << "depth " << c.depth << ", " << c.pieces << " pieces";
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_TRUE(calls[i] == want[i])
                << "depth " << c.depth << ", " << c.pieces << " pieces: call " << i << " is "
                << calls[i].kind << " at level " << calls[i].n << " (counter " << calls[i].counter
                << "), want " << want[i].kind << " at level " << want[i].n << " (counter "
                << want[i].counter << ")";
    }
}

} // namespace
