#include "progress.h"

#include "terminal_end.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string formatted(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// "2.7e+601" from a base-10 logarithm of any size.
std::string scientific(double log10_value) {
    double exponent = std::floor(log10_value);
    double mantissa = std::pow(10.0, log10_value - exponent);
    if (mantissa >= 9.95) { // would print as 10.0
        mantissa /= 10;
        exponent += 1;
    }
    return formatted("%.1fe+%.0f", mantissa, exponent);
}

} // namespace

std::string progress::count_text(double log10_count) {
    if (log10_count >= 15)
        return scientific(log10_count);
    const unsigned long long n = std::llround(std::pow(10.0, log10_count));
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string progress::duration_text(double log10_seconds) {
    if (log10_seconds > 12)
        return scientific(log10_seconds - std::log10(365.25 * 86400)) + " years";
    const double s = std::pow(10.0, log10_seconds);
    if (s < 60)
        return formatted("%.1f s", s);
    if (s < 3600) {
        const double whole = std::floor(s);
        return formatted("%.0f min %02.0f s", std::floor(whole / 60), std::fmod(whole, 60));
    }
    if (s < 2 * 86400)
        return formatted("%.1f hours", s / 3600);
    if (s < 365.25 * 86400)
        return formatted("%.1f days", s / 86400);
    return formatted("%.1f years", s / (365.25 * 86400));
}

std::string progress::line_text(int depth, double log10_drawn, double log10_total, double spent,
                                int columns) {
    const double share = std::pow(10.0, log10_drawn - log10_total);
    const std::string percent = formatted("%.1f %%", 100 * share);
    const std::string of_depth = " of depth " + std::to_string(depth);
    const std::string counts =
        ", " + count_text(log10_drawn) + " of " + count_text(log10_total) + " pieces";
    const std::string short_counts =
        ", " + scientific(log10_drawn) + " of " + scientific(log10_total) + " pieces";
    const std::string spent_text = ", " + duration_text(std::log10(spent)) + " spent";
    // The pieces left at the speed so far.
    const std::string left =
        share >= 1 ? "done"
                   : duration_text(std::log10(spent) + std::log10(1 / share - 1)) + " left";
    const std::string about = share >= 1 ? ", " : ", about ";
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
                       int (*columns)())
    : m_out(out), m_how(how), m_columns(columns), m_depth(depth),
      // (points - 1)^(depth - 1) pieces at the deepest level, none below depth 1 or without a
      // division.
      m_log10_total(depth < 1 || (points < 2 && depth > 1)
                        ? -std::numeric_limits<double>::infinity()
                        : (depth - 1) * std::log10(static_cast<double>(points - 1))) {}

void progress::meter::announce() {
    if (!(m_log10_total + std::log10(seconds_per_piece) > std::log10(long_draw)))
        return;
    m_out << "koch: depth " << m_depth << " draws " << count_text(m_log10_total)
          << " pieces, which takes about "
          << duration_text(m_log10_total + std::log10(seconds_per_piece))
          << "; closing the window stops the draw" << std::endl;
}

void progress::meter::start(double now) {
    m_start = now;
    m_shown = false;
}

void progress::meter::drawn(unsigned long long drawn, double now) {
    if (now - m_start < first_show || (m_shown && now - m_last_show < interval) || drawn == 0)
        return;
    show(std::log10(static_cast<double>(drawn)), now, false);
}

void progress::meter::finish(double now) {
    if (m_shown)
        show(m_log10_total, now, true);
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
    terminal::write_line(m_out, line, m_how == terminal::rewrite::carriage_return && !last);
    m_shown = true;
    m_last_show = now;
}
