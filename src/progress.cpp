/*
 * Words the counts and times of a draw, kept as base-10 logarithms, and decides when they reach
 * the console. After start, each report to drawn first feeds the forecast, which needs two reports
 * some time apart; until it is made, no progress line appears. From then on show asks for the
 * width, has line_text choose a form that fits, and passes it to terminal::write_line. start must
 * come first, since elapsed times are measured from it, and finish completes a line only if one
 * was shown.
 */
#include "progress.h"

#include "terminal_end.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const double ln10 = std::log(10.0);

// Text beyond 63 characters is cut by snprintf. A format with one figure ignores `b`.
std::string formatted(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// "2.7e+601" from a base-10 logarithm of any finite size.
std::string scientific(double log10_value) {
    if (!std::isfinite(log10_value))
        return "?";
    // The whole part of the logarithm is the exponent and the rest gives the mantissa: 601.43
    // becomes 10^0.43, about 2.7, and 601.
    double exponent = std::floor(log10_value);
    double mantissa = std::pow(10.0, log10_value - exponent);
    if (mantissa >= 9.95) { // would print as 10.0
        mantissa /= 10;
        exponent += 1;
    }
    return formatted("%.1fe+%.0f", mantissa, exponent);
}

// log10(1 - 10^log10_share) for a share of at most 1, exact for shares near 0 and near 1;
// -inf for the whole.
double log10_rest(double log10_share) {
    // The clamp keeps a share that rounding has pushed just above 1 from giving the logarithm of a
    // negative number. expm1 keeps the digits that 1 - 10^x would lose for x near 0.
    return std::log10(-std::expm1(std::min(log10_share, 0.0) * ln10));
}

} // namespace

std::string progress::count_text(double log10_count) {
    if (log10_count >= 15)
        return scientific(log10_count);
    // Written as a negation so that NaN and -inf, the logarithm of no pieces, also end here.
    if (!(log10_count >= 0))
        return "0";
    // Rounded, because a power taken back from a logarithm can land just beside the whole number.
    const unsigned long long n = std::llround(std::pow(10.0, log10_count));
    std::string digits = std::to_string(n);
    // Works from the right, so an inserted comma never shifts the places still to come: 1234567
    // gets one at 4, then at 1, giving 1,234,567.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string progress::duration_text(double log10_seconds) {
    if (log10_seconds > 12)
        return scientific(log10_seconds - std::log10(365.25 * 86400)) + " years";
    // Less than a millisecond, none at all, or a figure that cannot be told.
    if (!(log10_seconds > -3))
        return "0.0 s";
    const double s = std::pow(10.0, log10_seconds);
    if (s < 60)
        return formatted("%.1f s", s);
    if (s < 3600) {
        // Dropping the fraction first keeps the seconds at 59 or less: 239.7 gives 3 min 59 s,
        // where rounding the remainder of 59.7 would print 3 min 60 s.
        const double whole = std::floor(s);
        return formatted("%.0f min %02.0f s", std::floor(whole / 60), std::fmod(whole, 60));
    }
    if (s < 2 * 86400)
        return formatted("%.1f hours", s / 3600);
    if (s < 365.25 * 86400)
        return formatted("%.1f days", s / 86400);
    return formatted("%.1f years", s / (365.25 * 86400));
}

std::string progress::wrapped(const std::string& text, int columns) {
    // At least 1, so that each pass below takes a character off the word and the loop ends.
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 1;
    std::string lines;
    std::size_t line_length = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        std::string word = text.substr(at, space == std::string::npos ? space : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // An empty word, from two spaces in a row, adds nothing. What is left of a cut word comes
        // round again and finds the line full, so it starts a new one.
        while (!word.empty()) {
            if (line_length > 0 && line_length + 1 + word.size() <= room) {
                lines += ' ';
                line_length += 1;
            } else if (line_length > 0) {
                lines += '\n';
                line_length = 0;
            }
            const std::string part = word.substr(0, room);
            lines += part;
            line_length += part.size();
            word.erase(0, part.size());
        }
    }
    return lines + "\n";
}

std::string progress::line_text(int depth, double log10_drawn, double log10_total, double spent,
                                int columns) {
    // In logarithms throughout: at great depths the share drawn is far below the smallest
    // double.
    const bool done = !(log10_drawn < log10_total);
    const double log10_share = done ? 0 : log10_drawn - log10_total;
    const std::string percent = formatted("%.1f %%", 100 * std::pow(10.0, log10_share));
    const std::string of_depth = " of depth " + std::to_string(depth);
    const std::string counts =
        ", " + count_text(log10_drawn) + " of " + count_text(log10_total) + " pieces";
    const std::string short_counts =
        ", " + scientific(log10_drawn) + " of " + scientific(log10_total) + " pieces";
    // No time spent gives a logarithm of -inf, which duration_text writes as 0.0 s.
    const std::string spent_text = ", " + duration_text(std::log10(spent)) + " spent";
    // The pieces left at the speed so far: spent * (1 - share) / share.
    const std::string left =
        done ? "done"
             : duration_text(std::log10(spent) - log10_share + log10_rest(log10_share)) + " left";
    const std::string about = done ? ", " : ", about ";
    // The first form that fits is taken, so the order sets which figures are given up first.
    const std::string forms[] = {
        "koch: " + percent + of_depth + counts + spent_text + about + left,
        "koch: " + percent + of_depth + counts + spent_text + ", " + left,
        "koch: " + percent + of_depth + short_counts + spent_text + ", " + left,
        "koch: " + percent + of_depth + spent_text + about + left,
        "koch: " + percent + of_depth + about + left,
        "koch: " + percent + about + left,
        "koch: " + percent + ", " + left,
        percent + ", " + left,
        percent,
    };
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    for (const std::string& form : forms)
        if (form.size() <= room)
            return form;
    return percent.substr(0, room);
}

progress::meter::meter(int depth, std::size_t points, std::ostream& out, terminal::rewrite how,
                       int (*columns)(), forecast_timing timing)
    : m_out(out), m_how(how), m_columns(columns), m_timing(timing), m_depth(depth),
      // (points - 1)^(depth - 1) pieces at the deepest level, none below depth 1 or without a
      // division.
      m_log10_total(depth < 1 || (points < 2 && depth > 1)
                        ? -std::numeric_limits<double>::infinity()
                        : (depth - 1) * std::log10(static_cast<double>(points - 1))) {}

// The mark's time and count need no reset: forecast reads them only after setting them anew.
void progress::meter::start(double now) {
    m_start = now;
    m_shown = false;
    m_marked = false;
    m_log10_forecast.reset();
}

void progress::meter::drawn(unsigned long long drawn, double now) {
    // Zero has no finite logarithm and tells nothing of the speed.
    if (drawn == 0)
        return;
    if (!m_log10_forecast) {
        forecast(drawn, now);
        if (!m_log10_forecast)
            return;
    }
    if (now - m_start < first_show || (m_shown && now - m_last_show < interval))
        return;
    show(std::log10(static_cast<double>(drawn)), now, false);
}

void progress::meter::finish(double now) {
    // A draw too short to have shown a line ends without one.
    if (m_shown)
        show(m_log10_total, now, true);
}

void progress::meter::forecast(unsigned long long drawn, double now) {
    // The first report late enough only sets the mark; the speed comes from a later one.
    if (!m_marked) {
        if (now - m_start >= m_timing.settle) {
            m_marked = true;
            m_mark_time = now;
            m_mark_drawn = drawn;
        }
        return;
    }
    // Without new pieces since the mark there is no speed to divide by, so a later report is
    // awaited.
    if (now - m_mark_time < m_timing.span || drawn <= m_mark_drawn)
        return;
    const double log10_drawn = std::log10(static_cast<double>(drawn));
    const double log10_pieces_left = m_log10_total + log10_rest(log10_drawn - m_log10_total);
    const double log10_speed =
        std::log10(static_cast<double>(drawn - m_mark_drawn)) - std::log10(now - m_mark_time);
    // For 1,000,000 pieces, 1,000 drawn at 0.5 s and 3,000 at 1.5 s give 2,000 a second; 997,000
    // left take 498.5 s, so the forecast is 500 s.
    const double log10_left = log10_pieces_left - log10_speed;
    // What is spent counts beside what is left only while the sum can be held.
    m_log10_forecast =
        log10_left > 15 ? log10_left : std::log10(now - m_start + std::pow(10.0, log10_left));
    if (!(*m_log10_forecast > std::log10(long_draw)))
        return;
    const int told = m_columns != nullptr ? m_columns() : 0;
    m_out << wrapped("koch: depth " + std::to_string(m_depth) + " draws " +
                         count_text(m_log10_total) + " pieces, which takes about " +
                         duration_text(*m_log10_forecast) + "; closing the window stops the draw",
                     told > 0 ? told : usual_columns);
    m_out.flush();
}

void progress::meter::show(double log10_drawn, double now, bool last) {
    const int told = m_columns != nullptr ? m_columns() : 0;
    const std::string text = line_text(m_depth, log10_drawn, m_log10_total, now - m_start,
                                       told > 0 ? told : usual_columns);
    std::string line;
    if (m_how == terminal::rewrite::cursor_up) {
        // The line always ends with its end of line, so that the console is left clean
        // however the program ends; an update goes back up over the line it replaces.
        line = (m_shown ? "\033[A\r" : "") + text + "\033[K\n";
    } else {
        // Blanks over what is left of a longer line before; the end of line comes last.
        line = "\r" + text;
        if (text.size() < m_shown_length)
            line.append(m_shown_length - text.size(), ' ');
        m_shown_length = text.size();
        if (last)
            line += "\n";
    }
    // Only a carriage-return line before the last is left open, for write_line to end should the
    // process stop there.
    terminal::write_line(m_out, line, m_how == terminal::rewrite::carriage_return && !last);
    m_shown = true;
    m_last_show = now;
}
