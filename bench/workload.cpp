#include "workload.h"

#include "graphics.h"
#include "painter.h"
#include "usr_div_policy.h"

#include <cmath>

v_coord workload::generator_table() {
    const coord a(213, 239);
    const coord b(426, 239);
    const coord clicks[] = {{213, 239}, {284, 239}, {319, 178}, {355, 239}, {426, 239}};
    v_coord table;
    for (const coord& p : clicks)
        table.push_back(division::entry(a, b, p));
    return table;
}

namespace {

v_paircoord divide(const v_coord& table, const coord& a, const coord& b) {
    v_paircoord pieces;
    if (table.empty())
        return pieces;
    const long double l = coord_math::get_len(a, b);
    const double ang = coord_math::get_angle(a, b);
    const auto map = [&](const coord& e) {
        const long double r = e.second;
        const long double x = static_cast<long double>(std::cos(e.first + ang)) * r * l + a.first;
        const long double y = static_cast<long double>(-std::sin(e.first + ang)) * r * l + a.second;
        return coord(static_cast<double>(x), static_cast<double>(y));
    };
    pieces.reserve(table.size() - 1);
    coord c = map(table.front());
    for (std::size_t i = 1; i < table.size(); ++i) {
        const coord d = map(table[i]);
        pieces.emplace_back(c, d);
        c = d;
    }
    return pieces;
}

template <class sink>
void walk(const v_coord& table, const coord& a, const coord& b, int level, int max_l, sink& out) {
    if (level == max_l)
        out(a, b);
    if (level > max_l)
        return;
    const v_paircoord pieces = divide(table, a, b);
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

std::vector<workload::int_line> reference::pieces(const v_coord& table, const coord& a,
                                                  const coord& b, int max_l) {
    std::vector<workload::int_line> lines;
    auto out = [&](const coord& s, const coord& e) {
        lines.push_back({painting::ceil_to_int(s.first), painting::ceil_to_int(s.second),
                         painting::ceil_to_int(e.first), painting::ceil_to_int(e.second)});
    };
    walk(table, a, b, 1, max_l, out);
    return lines;
}
