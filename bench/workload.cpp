/*
 * Divides a segment recursively and hands the pieces of the deepest level, in curve order, to a
 * callable. draw and pieces start the same walk and differ only in that callable: one draws, the
 * other collects.
 */
#include "workload.h"

#include "graphics.h"
#include "painter.h"
#include "reference_models.h"

namespace {

template <class sink>
void walk(const v_coord& table, const coord& a, const coord& b, int level, int max_l, sink& out) {
    // Emitting does not end the call: the segment is divided once more and its pieces stop at the
    // check below. As the walk starts at level 1, max_l 1 gives the whole segment and 0 gives
    // nothing.
    if (level == max_l)
        out(a, b);
    if (level > max_l)
        return;
    const v_paircoord pieces = fixtures::plain_division(table, a, b);
    for (const pair_coord& p : pieces)
        walk(table, p.first, p.second, level + 1, max_l, out);
}

} // namespace

void reference::draw(const v_coord& table, const coord& a, const coord& b, int max_l) {
    auto out = [](const coord& s, const coord& e) {
        line(painting::ceil_to_int(s.first), painting::ceil_to_int(s.second),
             painting::ceil_to_int(e.first), painting::ceil_to_int(e.second));
    };
    walk(table, a, b, 1, max_l, out);
}

std::vector<reference::int_line> reference::pieces(const v_coord& table, const coord& a,
                                                   const coord& b, int max_l) {
    std::vector<reference::int_line> lines;
    auto out = [&](const coord& s, const coord& e) {
        lines.push_back({painting::ceil_to_int(s.first), painting::ceil_to_int(s.second),
                         painting::ceil_to_int(e.first), painting::ceil_to_int(e.second)});
    };
    walk(table, a, b, 1, max_l, out);
    return lines;
}
