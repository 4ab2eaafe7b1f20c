// What the program takes from its command line: the questions --help (-h) and --version, which
// it answers without the dialogue. Any other argument is refused before the dialogue starts.
#ifndef KOCH_COMMAND_LINE_H
#define KOCH_COMMAND_LINE_H

#include <optional>
#include <ostream>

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

} // namespace command_line

#endif
