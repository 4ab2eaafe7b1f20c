// The generator capture, the division policy's interactive constructor: it draws and reads
// clicks through the graphics layer, so only programs that link a layer compile it.
#include "usr_div_policy.h"

#include "graphics.h"

u_div_policy::u_div_policy() {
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
