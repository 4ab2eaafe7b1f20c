// The progress of a long draw on the console: one line before a draw that will plainly take
// long, and one line kept up to date while it runs. Times come in as seconds on a steady clock,
// so the line can be checked without waiting.
#ifndef KOCH_PROGRESS_H
#define KOCH_PROGRESS_H

#include "terminal.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace progress {

// The forecast times the draw itself, on the machine as it is then: the pieces drawn from
// `settle` seconds into the draw, when the first pieces' start-up costs are behind it, to
// `settle + span` seconds give the speed of the rest.
struct forecast_timing {
    double settle;
    double span;
};
// The timing for this platform (desktop/ or web/drawing_speed.cpp, one of which
// is built).
extern const forecast_timing drawing_speed;
// The line shows once a draw has run this long (and its forecast is made), and changes at most
// this often.
constexpr double first_show = 1.0;
constexpr double interval = 0.25;
// A draw forecast to take longer than this is announced as soon as the forecast is made.
constexpr double long_draw = 60.0;

// "1,234,567" for counts up to 10^15, "2.7e+601" beyond; the count is given by its base-10
// logarithm so that any depth's count can be written.
std::string count_text(double log10_count);
// "0.4 s", "12.0 s", "3 min 05 s", "2.3 hours", "4.1 days", "7.5 years", "1.2e+585 years".
std::string duration_text(double log10_seconds);

// Columns assumed for a terminal that does not tell its width.
constexpr int usual_columns = 80;

// `text` broken at its spaces into lines that leave the last of `columns` columns free, each
// ended by an end of line; a word longer than a line is cut.
std::string wrapped(const std::string& text, int columns);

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
          terminal::rewrite how = terminal::rewrite::cursor_up, int (*columns)() = nullptr,
          forecast_timing timing = drawing_speed);

    void start(double now);
    // `drawn` pieces so far, at `now`: makes the forecast when it is due (announcing a draw
    // forecast at more than long_draw), and shows or updates the line when it is due.
    void drawn(unsigned long long drawn, double now);
    // The draw is done: a line that was shown is brought to the whole count.
    void finish(double now);

    // The whole draw's time forecast, in seconds, as a base-10 logarithm, once it is made.
    std::optional<double> log10_forecast() const { return m_log10_forecast; }

private:
    void forecast(unsigned long long drawn, double now);
    void show(double log10_drawn, double now, bool last);

    std::ostream& m_out;
    terminal::rewrite m_how;
    int (*m_columns)();
    forecast_timing m_timing;
    int m_depth;
    double m_log10_total; // -inf: nothing to draw
    // The first report from m_timing.settle on, from which the speed is timed.
    bool m_marked = false;
    double m_mark_time = 0;
    unsigned long long m_mark_drawn = 0;
    std::optional<double> m_log10_forecast;
    double m_start = 0;
    double m_last_show = 0;
    bool m_shown = false;
    std::size_t m_shown_length = 0; // of the line on the screen, when it is still open
};

} // namespace progress

#endif
