// The platform's own part of the command line (posix/ or windows/command_line_help.cpp, one of
// which is built): its help text, which names only the endings that the platform has, and the
// spellings it takes for asking for help.
#ifndef KOCH_SRC_COMMAND_LINE_HELP_H
#define KOCH_SRC_COMMAND_LINE_HELP_H

namespace command_line {

// Within 79 columns, and short enough that it and the next prompt fit a 24-row screen.
extern const char* const help_text;
// The one-line usage for a refused command line.
extern const char* const usage_line;
// Whether `arg` asks for the help.
bool asks_help(const char* arg);

} // namespace command_line

#endif
