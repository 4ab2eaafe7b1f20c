// Runs one planned session of the real program on a private X server of its own and says whether
// it ended as documented: the status and its one line, nothing else on the console, within a time
// bound, no sanitizer report, no growth of memory over many resizes.
#pragma once

#include "session_plan.h"

#include <string>
#include <vector>

namespace soak {

struct settings {
    std::string program[build_count]; // the program of each build
    std::vector<bool> closing_text;   // the page pixels that the closing text lights, 640 x 480
};

struct outcome {
    bool passed = false;
    std::string fault;  // what went wrong, in a few words, for the table of faults
    std::string detail; // statuses, console texts, the sanitizer's first line
    double seconds = 0;
};

// Runs the session from a thread that outlives its children. `log` gets one line per step.
outcome run_session(const plan& p, const settings& s, std::vector<std::string>& log);

} // namespace soak
