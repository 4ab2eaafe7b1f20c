// Told after every drawing call. A window on a thread of its own presents by itself, so there is
// nothing to do, and the empty inline call costs the drawing nothing.
#ifndef KOCH_GRAPHICS_DRAWING_TURN_H
#define KOCH_GRAPHICS_DRAWING_TURN_H

namespace drawing_turn {

inline void after_drawing() {}

} // namespace drawing_turn

#endif
