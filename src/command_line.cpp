#include "command_line.h"

#include <cstring>

namespace {

const char* const help_text =
    "Usage: koch [--help | --version | --save FILE.png]\n"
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
    "With --save FILE.png, the picture is saved to FILE.png once that text shows.\n"
    "Closing the window ends the program at any step. A draw that runs for more than a second\n"
    "shows its progress on standard error when that is a terminal.\n"
    "\n"
    "Exit status:\n"
    "  0  after a full run, or when the window is closed\n"
    "  1  no window can be opened (no display)\n"
    "  2  the depth is not a whole number or above 1000; FILE cannot be written\n"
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

command_line::save_option command_line::save(int argc, const char* const* argv) {
    save_option option;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--save") == 0) {
            option.given = true;
            option.file = i + 1 < argc ? argv[i + 1] : "";
            break;
        }
    return option;
}
