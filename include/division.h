// The fast form of the generalised Koch step: the same arithmetic as mapping every table entry
// afresh, with the per-direction part of it remembered. Free of graphics; the division policy
// in usr_div_policy.h is its one user.
#ifndef KOCH_DIVISION_H
#define KOCH_DIVISION_H

#include "coord.h"
#include "extended.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace division {

// Entry e = (t, r) mapped onto the segment from a with length l at angle ang, as the plain
// division computes it: cos(t + ang) * r * l + a, left to right in extended precision, each
// coordinate rounded to double once.
template <class arithmetic>
coord plain_point(const coord& e, double ang, double l, const coord& a) {
    return coord(arithmetic::plain(std::cos(e.first + ang), e.second, l, a.first),
                 arithmetic::plain(-std::sin(e.first + ang), e.second, l, a.second));
}

// The per-direction part of a division. A segment's angle depends only on its direction key,
// and so, for every table entry (t, r), do the extended products cos(t + angle) * r and
// -sin(t + angle) * r that start each mapped coordinate. Deep levels meet only a few dozen
// directions, so a small direct-mapped cache of these rows saves every cos and sin, and the
// angle's sqrt and acos, that would repeat. A row holds exactly the values the plain
// computation forms, so the mapped points come out bit for bit the same.
template <class arithmetic> class direction_cache {
public:
    typedef typename arithmetic::product product;

    // What a division needs of a direction: its angle, and the products of every entry, cos
    // ones at [0, entries) and sin ones after them; no products when one of them cannot be
    // kept.
    struct row {
        double ang;
        const product* products;
    };

    direction_cache() = default;
    // Slots point into the products, so a copy starts empty instead of pointing into the
    // original's; a move keeps the buffers and with them the pointers.
    direction_cache(const direction_cache& o) { reset(o.m_entries); }
    direction_cache& operator=(const direction_cache& o) {
        if (this != &o)
            reset(o.m_entries);
        return *this;
    }
    direction_cache(direction_cache&&) = default;
    direction_cache& operator=(direction_cache&&) = default;

    // Sizes the cache for a table of `entries` entries; forgets all rows.
    void reset(std::size_t entries) {
        m_entries = entries;
        std::size_t slots = 1;
        while (slots < max_slots && slots * row_size() <= max_products)
            slots *= 2;
        m_mask = slots - 1;
        m_slots.assign(slots + quadrants,
                       slot{coord_math::direction_key{0, 0, empty_quadrant}, 0.0, nullptr});
        m_products.assign((slots + quadrants) * row_size(), product{});
    }

    // The row for the direction `key`.
    row find(const coord_math::direction_key& key, const v_coord& table) {
        const std::size_t i = slot_of(key);
        slot& s = m_slots[i];
        // The slot of a sub-pixel key holds that key or none, so its quadrant alone tells.
        if (i > m_mask ? s.key.quadrant != key.quadrant : !(s.key == key))
            refill(s, key, table);
        return row{s.ang, s.products};
    }

private:
    struct slot {
        coord_math::direction_key key;
        double ang;
        const product* products; // the row's products; none when one of them cannot be kept
    };

    // Takes the slot for the direction `key`: its angle and the products of every entry.
    void refill(slot& s, const coord_math::direction_key& key, const v_coord& table) {
        product* products = &m_products[static_cast<std::size_t>(&s - m_slots.data()) * row_size()];
        s.ang = coord_math::angle_of<arithmetic>(key);
        s.products = fill(products, s.ang, table) ? products : nullptr;
        s.key = key;
    }

    // No direction has this quadrant, so an unused slot matches no key.
    static constexpr std::int32_t empty_quadrant = -1;
    static constexpr std::size_t quadrants = 4;
    static constexpr std::size_t max_slots = 256;
    // 512 kB of products in the hashed slots, or one row when a row alone is larger; the four
    // slots of sub-pixel segments come on top.
    static constexpr std::size_t max_products = 1 << 15;

    std::size_t row_size() const { return 2 * m_entries; }

    // Segments shorter than a pixel along both axes, which are nearly all of a deep level, have
    // one of four keys; each has a slot of its own after the hashed ones, so they never collide.
    std::size_t slot_of(const coord_math::direction_key& key) const {
        if ((key.dx | key.dy) == 0 && static_cast<std::uint32_t>(key.quadrant) < quadrants)
            return m_mask + 1 + static_cast<std::size_t>(key.quadrant);
        const std::uint32_t h = (static_cast<std::uint32_t>(key.dx) * 0x9e3779b1u) ^
                                (static_cast<std::uint32_t>(key.dy) * 0x85ebca77u) ^
                                static_cast<std::uint32_t>(key.quadrant);
        return static_cast<std::size_t>((h ^ (h >> 15)) & m_mask);
    }

    // True when every product can be kept exactly.
    bool fill(product* products, double ang, const v_coord& table) const {
        bool exact = true;
        for (std::size_t i = 0; i < m_entries; ++i) {
            const double ratio = table[i].second;
            exact &= arithmetic::make_product(std::cos(table[i].first + ang), ratio, products[i]);
            exact &= arithmetic::make_product(-std::sin(table[i].first + ang), ratio,
                                              products[m_entries + i]);
        }
        return exact;
    }

    std::size_t m_entries = 0;
    std::size_t m_mask = 0; // hashed slots - 1
    std::vector<slot> m_slots;
    std::vector<product> m_products;
};

// Writes point i of `entries` mapped points into the pieces: as the end of piece i - 1 and the
// start of piece i. Each coordinate is stored where it belongs as soon as it is formed, so no
// point is copied as a whole right after its halves were written.
inline void put_point(pair_coord* pieces, std::size_t entries, std::size_t i, double x, double y) {
    if (i > 0) {
        pieces[i - 1].second.first = x;
        pieces[i - 1].second.second = y;
    }
    if (i + 1 < entries) {
        pieces[i].first.first = x;
        pieces[i].first.second = y;
    }
}

// The entries - 1 pieces of a row mapped onto the segment from a with length l.
// Each coordinate is (product * l) + origin, left to right in extended precision, rounded to
// double once.
template <class arithmetic>
void map_pieces(const typename arithmetic::product* products, std::size_t entries,
                const typename arithmetic::factor& l, const coord& a, pair_coord* pieces) {
    for (std::size_t i = 0; i < entries; ++i)
        put_point(pieces, entries, i, arithmetic::map(products[i], l, a.first),
                  arithmetic::map(products[entries + i], l, a.second));
}

// The same for a table size known when compiling: straight-line code, which keeps the
// extended values in registers where a loop would spill them to memory. The vector is sized
// once and every coordinate stored into it once, straight from the extended unit, as the end
// of its piece (the first point as the start of the first piece); the starts of the other
// pieces are copied from those ends afterwards. A coordinate stored to two places as soon as
// it is formed would be taken through an SSE register first, a detour that costs the division
// a tenth of its time. The signal fence emits no instruction: it only keeps the compiler from
// merging the copies back into the stores.
template <class arithmetic, std::size_t entries>
v_paircoord pieces(const typename arithmetic::product* products,
                   const typename arithmetic::factor& l, const coord& a) {
    v_paircoord v(entries - 1);
    pair_coord* const out = v.data();
    out[0].first.first = arithmetic::map(products[0], l, a.first);
    out[0].first.second = arithmetic::map(products[entries], l, a.second);
    for (std::size_t i = 1; i < entries; ++i) {
        out[i - 1].second.first = arithmetic::map(products[i], l, a.first);
        out[i - 1].second.second = arithmetic::map(products[entries + i], l, a.second);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // Coordinate by coordinate: a point copied whole right after its halves were stored would
    // be read before the stores could be forwarded to it.
    for (std::size_t i = 1; i + 1 < entries; ++i)
        out[i].first.first = out[i - 1].second.first;
    for (std::size_t i = 1; i + 1 < entries; ++i)
        out[i].first.second = out[i - 1].second.second;
    return v;
}

// The pieces mapped the plain way, for directions whose products cannot be kept.
template <class arithmetic>
void plain_pieces(const v_coord& table, double ang, double l, const coord& a, pair_coord* pieces) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const coord p = plain_point<arithmetic>(table[i], ang, l, a);
        put_point(pieces, table.size(), i, p.first, p.second);
    }
}

// The pieces that replace the segment a -> b for the table, in drawing order: one fewer than
// the table has entries, none for fewer than two. `cache` is sized for the table.
template <class arithmetic>
v_paircoord divide(direction_cache<arithmetic>& cache, const v_coord& table, const coord& a,
                   const coord& b) {
    v_paircoord v_c;
    // One entry maps to a single point and makes no piece.
    const std::size_t entries = table.size();
    if (entries < 2)
        return v_c;
    // l stays a double: widening it for each product is exact.
    const double l = coord_math::get_len(a, b);
    const typename direction_cache<arithmetic>::row row =
        cache.find(coord_math::direction_of<arithmetic>(a, b), table);
    const typename arithmetic::product* const products = row.products;
    if (products == nullptr) {
        // A direction whose products cannot be kept: mapped the plain way.
        v_c.resize(entries - 1);
        plain_pieces<arithmetic>(table, row.ang, l, a, v_c.data());
        return v_c;
    }
    const typename arithmetic::factor f = arithmetic::factor_of(l);
    switch (entries) {
    case 2:
        return pieces<arithmetic, 2>(products, f, a);
    case 3:
        return pieces<arithmetic, 3>(products, f, a);
    case 4:
        return pieces<arithmetic, 4>(products, f, a);
    case 5:
        return pieces<arithmetic, 5>(products, f, a);
    case 6:
        return pieces<arithmetic, 6>(products, f, a);
    default:
        v_c.resize(entries - 1);
        map_pieces<arithmetic>(products, entries, f, a, v_c.data());
        return v_c;
    }
}

} // namespace division

#endif
