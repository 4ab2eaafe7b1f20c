// The division policy: the user's generator, stored against the reference segment, and the
// generalised Koch step that replaces any segment by the generator rotated and scaled onto it.
#ifndef KOCH_USR_DIV_POLICY_H
#define KOCH_USR_DIV_POLICY_H

#include "coord.h"
#include "graphics.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace division {

// The table entry of point m against the reference segment a -> b: its angle offset from the
// segment's direction and its distance from a, relative to the segment's length.
inline coord entry(const coord& a, const coord& b, const coord& m) {
    return coord(coord_math::get_angle(a, m) - coord_math::get_angle(a, b),
                 coord_math::get_len(a, m) / coord_math::get_len(a, b));
}

// An extended value held as two doubles whose extended sum gives it back exactly. Loading two
// doubles and adding them is much cheaper than loading one extended value.
struct split {
    double hi;
    double lo;
    long double value() const { return static_cast<long double>(hi) + lo; }
};

// Splits v into s; false when the two doubles do not give v back to the bit, as for non-finite
// values and for values too small for the low part to be a double.
inline bool split_exactly(long double v, split& s) {
    s.hi = static_cast<double>(v);
    const long double rest = v - s.hi;
    // A zero low part takes the sign of the high part, so that a signed zero comes back as it was.
    s.lo = rest == 0 ? std::copysign(0.0, s.hi) : static_cast<double>(rest);
    const long double back = s.value();
    return back == v && std::signbit(back) == std::signbit(v);
}

// Entry e = (t, r) mapped onto the segment from a with length l at angle ang, as the plain
// division computes it: cos(t + ang) * r * l + a, left to right in extended precision, each
// coordinate rounded to double once.
inline coord plain_point(const coord& e, double ang, long double l, const coord& a) {
    const long double r = e.second;
    return coord(
        static_cast<double>(static_cast<long double>(std::cos(e.first + ang)) * r * l + a.first),
        static_cast<double>(static_cast<long double>(-std::sin(e.first + ang)) * r * l + a.second));
}

// The per-direction part of a division. get_angle depends only on the truncated coordinate
// differences and on which quadrant test holds, so those three numbers determine the segment's
// angle and with it, for every table entry (t, r), the extended products cos(t + angle) * r and
// -sin(t + angle) * r that start each mapped coordinate. Deep levels meet only a few dozen
// directions, so a small direct-mapped cache of these rows saves every cos and sin, and
// get_angle's sqrt and acos, that would repeat. A row holds exactly the values the plain
// computation forms, so the mapped points come out bit for bit the same.
class direction_cache {
public:
    // What div_l needs of a direction: its angle, and the products of every entry, cos ones
    // at [0, entries) and sin ones after them; no products when one of them cannot be split.
    struct row {
        double ang;
        const split* products;
    };

    // Sizes the cache for a table of `entries` entries; forgets all rows.
    void reset(std::size_t entries) {
        m_entries = entries;
        std::size_t slots = 1;
        while (slots < max_slots && slots * row_size() <= max_products)
            slots *= 2;
        m_slots.assign(slots, slot{key{0, 0, empty_quadrant}, 0.0, false});
        m_products.assign(slots * row_size(), split{0.0, 0.0});
    }

    // The row for the segment a -> b.
    row find(const coord& a, const coord& b, const v_coord& table) {
        const float x = static_cast<float>(a.first);
        const float x1 = static_cast<float>(b.first);
        const float y = static_cast<float>(a.second);
        const float y1 = static_cast<float>(b.second);
        const key k{coord_math::detail::truncate_int32(x - x1),
                    coord_math::detail::truncate_int32(y - y1), quadrant(x, y, x1, y1)};
        const std::size_t n = slot_of(k);
        slot& s = m_slots[n];
        split* products = &m_products[n * row_size()];
        if (!(s.k == k)) {
            s.ang = coord_math::get_angle(a, b);
            s.split = fill(products, s.ang, table);
            s.k = k;
        }
        return row{s.ang, s.split ? products : nullptr};
    }

private:
    struct key {
        std::int32_t dx;
        std::int32_t dy;
        std::int32_t quadrant;
        bool operator==(const key& o) const {
            return dx == o.dx && dy == o.dy && quadrant == o.quadrant;
        }
    };
    struct slot {
        key k;
        double ang;
        bool split;
    };

    static constexpr std::int32_t empty_quadrant = -1;
    static constexpr std::size_t max_slots = 256;
    // 512 kB of products, or one row when a row alone is larger.
    static constexpr std::size_t max_products = 1 << 15;

    std::size_t row_size() const { return 2 * m_entries; }

    // The first quadrant test of get_angle that holds, in the same order. Sub-pixel segments
    // fall into quadrants by rounding noise, so this is computed without branches.
    static std::int32_t quadrant(float x, float y, float x1, float y1) {
        const bool right = x1 >= x;
        const bool left = x >= x1;
        const bool up = y >= y1;
        const bool down = y1 >= y;
        std::int32_t q = 3;
        q = (left & up) ? 2 : q;
        q = (right & down) ? 1 : q;
        q = (right & up) ? 0 : q;
        return q;
    }

    std::size_t slot_of(const key& k) const {
        const std::uint64_t h =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.dx)) * 0x9e3779b97f4a7c15ull ^
             static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.dy)) * 0xc2b2ae3d27d4eb4full) +
            static_cast<std::uint64_t>(k.quadrant);
        return static_cast<std::size_t>((h ^ (h >> 29)) & (m_slots.size() - 1));
    }

    // True when every product splits exactly.
    bool fill(split* products, double ang, const v_coord& table) const {
        bool exact = true;
        for (std::size_t i = 0; i < m_entries; ++i) {
            const long double ratio = table[i].second;
            exact &= split_exactly(static_cast<long double>(std::cos(table[i].first + ang)) * ratio,
                                   products[i]);
            exact &=
                split_exactly(static_cast<long double>(-std::sin(table[i].first + ang)) * ratio,
                              products[m_entries + i]);
        }
        return exact;
    }

    std::size_t m_entries = 0;
    std::vector<slot> m_slots;
    std::vector<split> m_products;
};

// Entry i of a row mapped onto the segment from a with length l: each coordinate is
// (product * l) + a, left to right in extended precision, rounded to double once.
inline coord map_point(const split* products, std::size_t k, std::size_t i, double l,
                       const coord& a) {
    return coord(static_cast<double>(products[i].value() * l + a.first),
                 static_cast<double>(products[k + i].value() * l + a.second));
}

// Appends the k - 1 pieces between the k mapped points.
inline void map_points(const split* products, std::size_t k, double l, const coord& a,
                       v_paircoord& out) {
    out.reserve(k - 1);
    coord c = map_point(products, k, 0, l, a);
    for (std::size_t i = 1; i < k; ++i) {
        const coord d = map_point(products, k, i, l, a);
        out.emplace_back(c, d);
        c = d;
    }
}

// The same for a table size known when compiling: straight-line code, which keeps the
// extended values in registers where a loop would spill them to memory.
template <std::size_t k>
void map_points(const split* products, double l, const coord& a, v_paircoord& out) {
    coord p[k];
    for (std::size_t i = 0; i < k; ++i)
        p[i] = map_point(products, k, i, l, a);
    out.reserve(k - 1);
    for (std::size_t i = 1; i < k; ++i)
        out.emplace_back(p[i - 1], p[i]);
}

} // namespace division

class u_div_policy {
public:
    // The generator capture: shows the reference segment, takes left clicks until a right
    // click and keeps one table entry per left click.
    u_div_policy();

    // A policy over a ready table of (angle offset, length ratio) entries.
    explicit u_div_policy(v_coord table) : m_p(std::move(table)) { m_cache.reset(m_p.size()); }

    // The pieces that replace the segment u_fcoord -> u_scoord, in drawing order: one fewer than
    // the table has entries. The levels do not change the result.
    const v_paircoord div_l(const coord& u_fcoord, const coord& u_scoord, int n_rec, int max_l);

private:
    v_coord m_p; // one (angle offset, length ratio) per generator point, in click order
    division::direction_cache m_cache; // rows for the directions met so far; not part of the result
};

inline u_div_policy::u_div_policy() {
    const int r = 2;
    int i = 0;
    const coord a(getmaxx() / 3, getmaxy() / 2);
    const coord b(2 * (getmaxx() / 3), getmaxy() / 2);
    arc(static_cast<int>(a.first), static_cast<int>(a.second), 0, 360, r);
    arc(static_cast<int>(b.first), static_cast<int>(b.second), 0, 360, r);
    // Left clicks made before the reference was shown do not count.
    clearmouseclick(WM_LBUTTONDOWN);
    while (true) {
        if (ismouseclick(WM_LBUTTONDOWN)) {
            ++i;
            const coord m(mousex(), mousey());
            const int mx = static_cast<int>(m.first);
            const int my = static_cast<int>(m.second);
            if (i == 1) {
                moveto(mx, my);
                arc(mx, my, 0, 360, r);
            }
            lineto(mx, my);
            arc(mx, my, 0, 360, r);
            const std::pair<double, double> p = division::entry(a, b, m);
            m_p.push_back(p);
            clearmouseclick(WM_LBUTTONDOWN);
        }
        if (ismouseclick(WM_RBUTTONDOWN))
            break;
    }
    // The right click that ended the capture stays recorded.
    clearviewport();
    m_cache.reset(m_p.size());
}

inline const v_paircoord u_div_policy::div_l(const coord& u_fcoord, const coord& u_scoord,
                                             int n_rec, int max_l) {
    (void)n_rec;
    (void)max_l;
    v_paircoord v_c;
    // One entry maps to a single point and makes no piece.
    const std::size_t k = m_p.size();
    if (k < 2)
        return v_c;
    const coord a = u_fcoord;
    const coord b = u_scoord;
    // l stays a double: widening it for each product is exact.
    const double l = coord_math::get_len(a, b);
    const division::direction_cache::row row = m_cache.find(a, b, m_p);
    if (row.products == nullptr) {
        // A direction whose products do not split: mapped the plain way.
        v_c.reserve(k - 1);
        coord c = division::plain_point(m_p[0], row.ang, l, a);
        for (std::size_t i = 1; i < k; ++i) {
            const coord d = division::plain_point(m_p[i], row.ang, l, a);
            v_c.emplace_back(c, d);
            c = d;
        }
        return v_c;
    }
    const division::split* const products = row.products;
    switch (k) {
    case 2:
        division::map_points<2>(products, l, a, v_c);
        break;
    case 3:
        division::map_points<3>(products, l, a, v_c);
        break;
    case 4:
        division::map_points<4>(products, l, a, v_c);
        break;
    case 5:
        division::map_points<5>(products, l, a, v_c);
        break;
    case 6:
        division::map_points<6>(products, l, a, v_c);
        break;
    default:
        division::map_points(products, k, l, a, v_c);
        break;
    }
    return v_c;
}

#endif
