// The program that one test executable drives, from the command line that the build gives it
// (KOCH_COMMAND, KOCH_CRLF).
#include "program.h"

namespace e2e {

std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{KOCH_COMMAND};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

bool crlf_line_ends() {
    return KOCH_CRLF;
}

} // namespace e2e
