// The two questions the program answers from its command line, --help and --version, and the
// file that --save names. It takes nothing else from it: any other argument is ignored.
#ifndef KOCH_COMMAND_LINE_H
#define KOCH_COMMAND_LINE_H

#include <ostream>
#include <string>

namespace command_line {

// Writes the help or the version to `out` when an argument asks for one (the first such
// argument wins) and returns true; returns false, writing nothing, otherwise.
bool answer(int argc, const char* const* argv, std::ostream& out);

// `--save FILE`: whether it is given, and FILE (empty when --save ends the command line).
struct save_option {
    bool given = false;
    std::string file;
};
save_option save(int argc, const char* const* argv);

} // namespace command_line

#endif
