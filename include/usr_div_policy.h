// The division policy: the user's generator, stored against the reference segment, and the
// generalised Koch step that replaces any segment by the generator rotated and scaled onto it.
#ifndef KOCH_USR_DIV_POLICY_H
#define KOCH_USR_DIV_POLICY_H

#include "coord.h"
#include "division.h"

#include <cstddef>
#include <utility>

namespace division {

// The table entry of point m against the reference segment a -> b: its angle offset from the
// segment's direction and its distance from a, relative to the segment's length.
inline coord entry(const coord& a, const coord& b, const coord& m) {
    return coord(coord_math::get_angle(a, m) - coord_math::get_angle(a, b),
                 coord_math::get_len(a, m) / coord_math::get_len(a, b));
}

} // namespace division

class u_div_policy {
public:
    // The generator capture: shows the reference segment, takes left clicks until a right
    // click and keeps one table entry per left click. Defined with the graphics layer's users
    // (src/generator_capture.cpp), so that the engine alone needs no graphics.
    u_div_policy();

    // A policy over a ready table of (angle offset, length ratio) entries.
    explicit u_div_policy(v_coord table) : m_p(std::move(table)) { m_cache.reset(m_p.size()); }

    // The pieces that replace the segment u_fcoord -> u_scoord, in drawing order: one fewer than
    // the table has entries. The levels do not change the result.
    const v_paircoord div_l(const coord& u_fcoord, const coord& u_scoord, int n_rec, int max_l);

    // The generator's points: a division makes one piece fewer, none for fewer than two.
    std::size_t points() const { return m_p.size(); }

private:
    v_coord m_p; // one (angle offset, length ratio) per generator point, in click order
    // Rows for the directions met so far; not part of the result.
    division::direction_cache<extended::engine> m_cache;
};

inline const v_paircoord u_div_policy::div_l(const coord& u_fcoord, const coord& u_scoord,
                                             int n_rec, int max_l) {
    (void)n_rec;
    (void)max_l;
    return division::divide(m_cache, m_p, u_fcoord, u_scoord);
}

#endif
