// The progress of a long draw on the console: one line before a draw that will plainly take
// long, and one line kept up to date while it runs. Times come in as seconds on a steady clock,
// so the line can be checked without waiting.
#ifndef KOCH_PROGRESS_H
#define KOCH_PROGRESS_H

#include "terminal.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace progress {

// The drawing speed measured for the program on this platform, for the forecast before a draw
// (drawing_speed_native.cpp or drawing_speed_web.cpp, one of which is built).
extern const double seconds_per_piece;
// The line shows once a draw has run this long, and changes at most this often.
constexpr double first_show = 1.0;
constexpr double interval = 0.25;
// A draw forecast to take longer than this is announced before it starts.
constexpr double long_draw = 60.0;

// "1,234,567" for counts up to 10^15, "2.7e+601" beyond; the count is given by its base-10
// logarithm so that any depth's count can be written.
std::string count_text(double log10_count);
// "0.4 s", "12.0 s", "3 min 05 s", "2.3 hours", "4.1 days", "7.5 years", "1.2e+585 years".
std::string duration_text(double log10_seconds);

// Columns assumed for a terminal that does not tell its width.
constexpr int usual_columns = 80;

// The progress line for a terminal of `columns` columns: the longest of its forms, from every
// figure in full down to the share alone, that leaves the last column free, so that no
// terminal wraps it (some wrap as soon as the last column is written). `spent` is in seconds.
std::string line_text(int depth, double log10_drawn, double log10_total, double spent, int columns);

class meter {
public:
    // A draw of `depth` levels by a generator of `points` points, reported on `out`, which must
    // be a terminal, rewriting the line as `how` says; `columns` tells the terminal's width
    // at each update (0: not known), so that a resized terminal gets lines that fit it.
    meter(int depth, std::size_t points, std::ostream& out,
          terminal::rewrite how = terminal::rewrite::cursor_up, int (*columns)() = nullptr);

    // Before the draw: the forecast line, when the draw will take longer than long_draw.
    void announce();
    void start(double now);
    // `drawn` pieces so far, at `now`: shows or updates the line when it is due.
    void drawn(unsigned long long drawn, double now);
    // The draw is done: a line that was shown is brought to the whole count.
    void finish(double now);

private:
    void show(double log10_drawn, double now, bool last);

    std::ostream& m_out;
    terminal::rewrite m_how;
    int (*m_columns)();
    int m_depth;
    double m_log10_total; // -inf: nothing to draw
    double m_start = 0;
    double m_last_show = 0;
    bool m_shown = false;
    std::size_t m_shown_length = 0; // of the line on the screen, when it is still open
};

} // namespace progress

#endif
