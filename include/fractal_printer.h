// The recursive walk over the levels of the construction: every segment goes to the drawing
// policy, and every segment up to the maximum level is divided and its pieces walked in turn.
#ifndef KOCH_FRACTAL_PRINTER_H
#define KOCH_FRACTAL_PRINTER_H

#include "coord.h"

namespace fract {

// div: default-constructible, div_l(start, end, level, max_level) -> v_paircoord.
// draw: default-constructible, draw(start, end, level, max_level).
template <class div, class draw> class fractal_printer {
public:
    typedef v_paircoord::const_iterator cit;

    // The division policy comes first: for the user's generator, its construction is the
    // whole interactive capture.
    fractal_printer() : m_div(new div()), m_draw(new draw()) {}
    ~fractal_printer() {
        delete m_draw;
        delete m_div;
    }
    fractal_printer(const fractal_printer&) = delete;
    fractal_printer& operator=(const fractal_printer&) = delete;

    // Walks depth-first from the segment u_fcoord -> u_scoord, which is level 1, so the pieces
    // of the deepest level reach the drawing policy in their order along the curve.
    void print_fractal(const coord& u_fcoord, const coord& u_scoord, int max_l) {
        ++level();
        const int n = level();
        m_draw->draw(u_fcoord, u_scoord, n, max_l);
        if (n <= max_l) {
            // Each frame keeps its own pieces while the nested calls walk them.
            const v_paircoord vc = m_div->div_l(u_fcoord, u_scoord, n, max_l);
            const cit end = vc.end();
            // n <= max_l, so max_l - 1 cannot overflow.
            if (n < max_l - 1) {
                for (cit it = vc.begin(); it != end; ++it)
                    print_fractal(it->first, it->second, max_l);
            } else if (n < max_l) {
                for (cit it = vc.begin(); it != end; ++it)
                    print_deepest(it->first, it->second, max_l);
            } else {
                show_below(vc, n + 1, max_l);
            }
        }
        --level();
    }

    // The division policy, as its constructor left it.
    const div& division() const { return *m_div; }

    // The level counter shared by every call of this instantiation; 0 between outermost calls.
    static int current_level() { return level(); }

private:
    // The walk below the last level that is divided, without the nested calls that would do only
    // this, in the same order and with the counter as they would have it: a segment of the
    // maximum level is shown, divided, and its pieces shown one level below.
    void print_deepest(const coord& u_fcoord, const coord& u_scoord, int max_l) {
        ++level();
        const int n = level();
        m_draw->draw(u_fcoord, u_scoord, n, max_l);
        const v_paircoord vc = m_div->div_l(u_fcoord, u_scoord, n, max_l);
        show_below(vc, n + 1, max_l);
        --level();
    }

    // Pieces below the maximum level are only shown to the drawing policy.
    void show_below(const v_paircoord& vc, int n, int max_l) {
        ++level();
        const cit end = vc.end();
        for (cit it = vc.begin(); it != end; ++it)
            m_draw->draw(it->first, it->second, n, max_l);
        --level();
    }

    static int& level() {
        static int n = 0;
        return n;
    }

    div* m_div;
    draw* m_draw;
};

} // namespace fract

#endif
