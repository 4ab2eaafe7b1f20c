// The help of the POSIX builds, the page's among them: the dashes' switches only.
#include "command_line_help.h"

#include <cstring>

// The text repeats facts held elsewhere, which must change together: the limit of 1000 is
// max_depth in main.cpp, the quoted closing text is printed there, and status 1 comes from the
// window's constructor. It ends with its own newline because answered() adds none.
const char* const command_line::help_text =
    "Usage: koch [-h | --help | --version | --save FILE.png]\n"
    "Draws a generalised Koch curve: a base segment replaced, level by level, by a\n"
    "scaled and rotated copy of a polyline that you draw, the generator.\n"
    "\n"
    "  1. Type the depth on the console (about 5 is a good start) and Enter.\n"
    "  2. In the window, left-click the start and the end of the base segment,\n"
    "     then press a key.\n"
    "  3. Left-click the generator's points, from the left small circle to the\n"
    "     right one; a right click ends the generator.\n"
    "  4. The curve is drawn. When \"eto vse, press any key\" shows, a key closes\n"
    "     the window. Closing the window ends the program at any step.\n"
    "A long draw shows its progress on standard error when that is a terminal.\n"
    "\n"
    "Options:\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "  --save FILE.png  save the picture to FILE.png once the curve is drawn\n"
    "\n"
    "Exit status: 0 after a full run, or when the window is closed; 1 no window can\n"
    "be opened (no display); 2 the depth is not a whole number or is above 1000, the\n"
    "command line is refused or FILE.png cannot be written;\n"
    "3 the connection to the display was lost.\n";

// No newline here: read() puts this after the refused argument on the same line and ends the line
// itself.
const char* const command_line::usage_line = "usage: koch [-h] [--version] [--save FILE]";

// Only the exact spellings match: "-H" or "--help=all" returns false, and read() then treats it as
// an unknown argument.
bool command_line::asks_help(const char* arg) {
    return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}
