// The program as the end-to-end tests start it, from the one command line that the build gives
// each test executable (KOCH_COMMAND): the Linux build itself, or the Windows build under wine.
// Its console lines end as that build writes them: CR LF on Windows (KOCH_CRLF).
#ifndef KOCH_TESTS_E2E_PROGRAM_H
#define KOCH_TESTS_E2E_PROGRAM_H

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// `arguments` follow the program's name.
inline std::vector<std::string> program_command(const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> command{KOCH_COMMAND};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// `text` with each "\n" as the program writes its line end.
inline std::string console_text(std::string_view text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n' && KOCH_CRLF)
            lines += '\r';
        lines += c;
    }
    return lines;
}

} // namespace e2e

#endif
