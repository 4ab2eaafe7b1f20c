#include "command_line.h"

#include <cstring>

namespace {

const char* const help_text =
    "Usage: koch [--help | --version]\n"
    "\n"
    "Draws a generalised Koch curve: a base segment replaced, level by level, by a scaled and\n"
    "rotated copy of a polyline that you draw, the generator.\n"
    "\n"
    "The dialogue:\n"
    "  1. Type the depth on the console (about 5 is a good start) and Enter.\n"
    "  2. In the window, left-click the start and the end of the base segment, then press a key.\n"
    "  3. Left-click the generator's points, from the left small circle to the right one; a\n"
    "     right click ends the generator.\n"
    "  4. The curve is drawn. When \"eto vse, press any key\" shows, a key closes the window.\n"
    "Closing the window ends the program at any step. A draw that runs for more than a second\n"
    "shows its progress on standard error when that is a terminal.\n"
    "\n"
    "Exit status:\n"
    "  0  after a full run, or when the window is closed\n"
    "  1  no window can be opened (no display)\n"
    "  2  the depth is not a whole number or is above 1000\n"
    "  3  the connection to the display was lost\n";

} // namespace

bool command_line::answer(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            out << help_text;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "koch " << KOCH_VERSION << "\n";
            return true;
        }
    }
    return false;
}
