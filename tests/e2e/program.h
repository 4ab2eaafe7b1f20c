// The program as the end-to-end tests start it. The tests are compiled once and linked into one
// executable per program they drive; each executable links the one command line it starts
// (program.cpp, built per program): the Linux build itself, the Windows build under wine, or the
// installed program. Its console lines end as that build writes them: CR LF on Windows.
#ifndef KOCH_TESTS_E2E_PROGRAM_H
#define KOCH_TESTS_E2E_PROGRAM_H

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// `arguments` follow the program's name.
std::vector<std::string> program_command(const std::vector<std::string>& arguments = {});

// Whether the program ends its console lines in CR LF.
bool crlf_line_ends();

// `text` with each "\n" as the program writes its line end.
inline std::string console_text(std::string_view text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n' && crlf_line_ends())
            lines += '\r';
        lines += c;
    }
    return lines;
}

} // namespace e2e

#endif
