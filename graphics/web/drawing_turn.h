// Told after every drawing call. The program has the page's only thread, so a long draw gives
// the page a turn now and then: the curve shows as it grows and the tab keeps answering.
#ifndef KOCH_GRAPHICS_DRAWING_TURN_H
#define KOCH_GRAPHICS_DRAWING_TURN_H

namespace drawing_turn {

// Drawing calls left until the clock is read again.
extern unsigned countdown;
// Reads the clock, and presents and gives the page a turn when one is due.
void check();
// A wait has just given the page its turn.
void taken();

inline void after_drawing() {
    if (--countdown == 0)
        check();
}

} // namespace drawing_turn

#endif
