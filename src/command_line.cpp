#include "command_line.h"

#include "command_line_help.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Writes `text` to `out`, flushed; a failed write (a full disk, a closed pipe) is told on `err`.
int answered(std::ostream& out, std::ostream& err, const std::string& text) {
    errno = 0;
    out << text;
    out.flush();
    if (out)
        return 0;
    const int code = errno;
    out.clear();
    err << "koch: cannot write to standard output"
        << (code != 0 ? std::string(": ") + std::strerror(code) : std::string()) << std::endl;
    return 2;
}

} // namespace

command_line::request command_line::read(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err) {
    const char* refused = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (asks_help(arg))
            return {answered(out, err, help_text)};
        if (std::strcmp(arg, "--version") == 0)
            return {answered(out, err, std::string("koch ") + KOCH_VERSION + "\n")};
        // The file that --save names is read by save(), and checked before the dialogue.
        if (std::strcmp(arg, "--save") == 0) {
            ++i;
            continue;
        }
        if (refused == nullptr)
            refused = arg;
    }
    if (refused == nullptr)
        return {};
    err << "koch: unknown argument \"" << refused << "\"; " << usage_line << std::endl;
    return {2};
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
