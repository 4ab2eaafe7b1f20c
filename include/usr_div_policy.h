// The division policy: the user's generator, stored against the reference segment, and the
// generalised Koch step that replaces any segment by the generator rotated and scaled onto it.
#ifndef KOCH_USR_DIV_POLICY_H
#define KOCH_USR_DIV_POLICY_H

#include "coord.h"
#include "graphics.h"

#include <cmath>
#include <utility>

class u_div_policy {
public:
    // The generator capture: shows the reference segment, takes left clicks until a right
    // click and keeps one table entry per left click.
    u_div_policy();

    // A policy over a ready table of (angle offset, length ratio) entries.
    explicit u_div_policy(v_coord table) : m_p(std::move(table)) {}

    // The pieces that replace the segment u_fcoord -> u_scoord, in drawing order: one fewer than
    // the table has entries. The levels do not change the result.
    const v_paircoord div_l(const coord& u_fcoord, const coord& u_scoord, int n_rec, int max_l);

private:
    v_coord m_p; // one (angle offset, length ratio) per generator point, in click order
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
            const std::pair<double, double> p(
                coord_math::get_angle(a, m) - coord_math::get_angle(a, b),
                coord_math::get_len(a, m) / coord_math::get_len(a, b));
            m_p.push_back(p);
            clearmouseclick(WM_LBUTTONDOWN);
        }
        if (ismouseclick(WM_RBUTTONDOWN))
            break;
    }
    // The right click that ended the capture stays recorded.
    clearviewport();
}

inline const v_paircoord u_div_policy::div_l(const coord& u_fcoord, const coord& u_scoord,
                                             int n_rec, int max_l) {
    (void)n_rec;
    (void)max_l;
    v_paircoord v_c;
    if (m_p.empty())
        return v_c;
    const coord a = u_fcoord;
    const coord b = u_scoord;
    const long double l = coord_math::get_len(a, b);
    const double ang = coord_math::get_angle(a, b);
    // Products left to right in extended precision, each coordinate rounded to double once.
    const auto map = [&](const coord& e) {
        const long double r = e.second;
        return coord(static_cast<double>(static_cast<long double>(std::cos(e.first + ang)) * r * l +
                                         a.first),
                     static_cast<double>(
                         static_cast<long double>(-std::sin(e.first + ang)) * r * l + a.second));
    };
    v_c.reserve(m_p.size() - 1);
    coord c = map(m_p.front());
    for (auto it = m_p.begin() + 1; it != m_p.end(); ++it) {
        const coord d = map(*it);
        v_c.emplace_back(c, d);
        c = d;
    }
    return v_c;
}

#endif
