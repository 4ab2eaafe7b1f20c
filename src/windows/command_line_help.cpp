/*
 * Holds the Windows wording of the command line's answers: the full help, a one-line usage for
 * refusals, and the test for an argument that asks for help. The texts are constants and the test
 * keeps no state, so calls may come in any order. A change to the accepted switches has to be made
 * in the help text and in the comparison alike.
 */
#include "command_line_help.h"

#include <cstring>

// A console's own switch for help, /?, beside the others.
const char* const command_line::help_text =
    "Usage: koch [-h | /? | --help | --version | --save FILE.png]\n"
    "Draws a generalised Koch curve: a base segment replaced, level by level, by a\n"
    "scaled and rotated copy of a polyline that you draw, the generator.\n"
    "\n"
    "  1. Type the depth in the console (about 5 is a good start) and Enter.\n"
    "  2. In the window, left-click the start and the end of the base segment,\n"
    "     then press a key.\n"
    "  3. Left-click the generator's points, from the left small circle to the\n"
    "     right one; a right click ends the generator.\n"
    "  4. The curve is drawn. When \"eto vse, press any key\" shows, a key closes\n"
    "     the window. Closing the window ends the program at any step.\n"
    "A draw of more than a second shows its progress in the console.\n"
    "\n"
    "Options:\n"
    "  -h, /?, --help   print this help and exit\n"
    "  --version        print the version and exit\n"
    "  --save FILE.png  save the picture to FILE.png once the curve is drawn\n"
    "\n"
    "Exit status: 0 after a full run, or when the window is closed; 1 no window can\n"
    "be opened; 2 the depth is not a whole number or is above 1000, the command line\n"
    "is refused or FILE.png cannot be written.\n";

// Has no line end, unlike the help. At 42 characters it leaves room to quote a short refused
// argument before it within 79 columns.
const char* const command_line::usage_line = "usage: koch [/?] [--version] [--save FILE]";

// Matches whole arguments, case included, so "-help" does not count; the argument must not be
// null.
bool command_line::asks_help(const char* arg) {
    return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "/?") == 0 ||
           std::strcmp(arg, "--help") == 0;
}
