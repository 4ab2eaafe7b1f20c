// The depth as typed on the console: the first whole number on the input, optionally signed,
// after any blank lines, with the rest of its line left unread. A number of any length is read
// for what it is, so that one beyond the range of int is told apart from no number at all.
#ifndef KOCH_SRC_DEPTH_INPUT_H
#define KOCH_SRC_DEPTH_INPUT_H

#include <istream>

namespace depth_input {

struct depth {
    enum class kind {
        number,     // `value` is the number typed
        none,       // no number: letters, a sign alone, the end of input
        above_bound // a number above the bound, however long
    } what;
    int value; // for a number: the number, or INT_MIN for a negative one beyond int
};

// Reads the depth from `in`; numbers above `bound` (at least 0) come as above_bound.
depth read(std::istream& in, int bound);

} // namespace depth_input

#endif
