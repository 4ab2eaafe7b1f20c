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
    // The same for the base step's prompt and the generator step's first line: what the page
    // shows at the top before the curve, by which the driver tells one layout from another.
    std::vector<bool> base_prompt, generator_prompt;
    // koch.exe under wine: wine's loader, koch.exe, and the X server that wine's session is on.
    std::string wine_loader, windows_exe, wine_display;
};

// How the window followed the resize cycles: for each resize, the time from the request to the
// page shown at that size's layout, where it showed before the next request; for the last one,
// however long it took; and for a resize alone after them, with nothing queued before it.
struct resize_lag {
    int resizes = 0;              // requests made
    int behind = 0;               // not shown before the next request, 60 ms later
    std::vector<double> shown_ms; // the others' times
    double catch_up_ms = -1;      // from the last request to its layout shown; -1 never
    double alone_ms = 0;          // the same for a resize alone, after the cycles
};

struct outcome {
    bool passed = false;
    std::string fault;  // what went wrong, in a few words, for the table of faults
    std::string detail; // statuses, console texts, the sanitizer's first line
    double seconds = 0;
    resize_lag lag; // sessions with resize cycles only
};

// Runs the session from a thread that outlives its children. `log` gets one line per step.
outcome run_session(const plan& p, const settings& s, std::vector<std::string>& log);

} // namespace soak
