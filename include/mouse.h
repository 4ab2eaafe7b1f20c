// Mouse clicks in the graphics window turned into points.
#ifndef KOCH_MOUSE_H
#define KOCH_MOUSE_H

#include "coord.h"
#include "graphics.h"

namespace mouse {

// The pointer's position as last reported to the window.
inline const coord mouse_coord() {
    return coord(mousex(), mousey());
}

// Waits for two new clicks of one kind and returns the segment between them, marking each point
// with a small circle and joining them with a line. The second click stays pending.
inline const pair_coord get_pair_coord_if(int kind) {
    pair_coord m(coord(0, 0), coord(0, 0));
    clearmouseclick(kind);
    while (!ismouseclick(kind)) {
    }
    m.first = mouse_coord();
    arc(static_cast<int>(m.first.first), static_cast<int>(m.first.second), 0, 360, 2);
    clearmouseclick(kind);
    while (!ismouseclick(kind)) {
    }
    m.second = mouse_coord();
    arc(static_cast<int>(m.second.first), static_cast<int>(m.second.second), 0, 360, 2);
    line(static_cast<int>(m.first.first), static_cast<int>(m.first.second),
         static_cast<int>(m.second.first), static_cast<int>(m.second.second));
    return m;
}

} // namespace mouse

#endif
