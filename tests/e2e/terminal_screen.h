// What a terminal shows after a program's output: the bytes are written to a pane of a private
// tmux server of the given size and the screen read back with its capture, as a person looking
// at that terminal would see it.
#ifndef KOCH_TESTS_E2E_TERMINAL_SCREEN_H
#define KOCH_TESTS_E2E_TERMINAL_SCREEN_H

#include <string>
#include <vector>

namespace terminal_screen {

struct screen {
    std::vector<std::string> rows; // the pane's rows, top to bottom, trailing blanks dropped
    std::string error;             // why there is no screen; empty when there is one
};

screen after(const std::string& bytes, int columns, int rows);

} // namespace terminal_screen

#endif
