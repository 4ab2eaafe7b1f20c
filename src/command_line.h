// What the program takes from its command line: the questions --help (-h) and --version, which
// it answers without the dialogue, and the file that --save names. Any other argument is refused
// before the dialogue starts.
#ifndef KOCH_COMMAND_LINE_H
#define KOCH_COMMAND_LINE_H

#include <optional>
#include <ostream>
#include <string>

namespace command_line {

// What the command line asks for.
struct request {
    // The exit status, when the command line is answered or refused without the dialogue; none
    // when the dialogue runs.
    std::optional<int> status;
};

// Reads the arguments. The help or the version (the first such argument wins) goes to `out`,
// with status 0, or 2 and a message on `err` when it cannot be written; any argument that is
// not one of them gets a one-line usage on `err` and status 2.
request read(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// `--save FILE`: whether it is given, and FILE (empty when --save ends the command line).
struct save_option {
    bool given = false;
    std::string file;
};
save_option save(int argc, const char* const* argv);

} // namespace command_line

#endif
