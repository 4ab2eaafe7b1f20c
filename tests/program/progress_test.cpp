// The progress line of a long draw, fed with made-up times: when it shows, how often it changes,
// what it says, and the forecast before a long draw.
#include "progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct text_case {
    double value; // a count or a number of seconds
    const char* text;
};

TEST(progress_text, counts_are_grouped_by_thousands_and_huge_ones_scientific) {
    const text_case cases[] = {{0, "1"},
                               {std::log10(999.0), "999"},
                               {std::log10(67108864.0), "67,108,864"},
                               {std::log10(274877906944.0), "274,877,906,944"},
                               {999 * std::log10(4.0), "2.9e+601"},
                               {15 + std::log10(9.99), "1.0e+16"}};
    for (const text_case& c : cases)
        EXPECT_EQ(progress::count_text(c.value), c.text) << c.text;
}

TEST(progress_text, durations_take_the_unit_that_reads_best) {
    const text_case cases[] = {
        {0.42, "0.4 s"},
        {59.94, "59.9 s"},
        {185.7, "3 min 05 s"},
        {3599, "59 min 59 s"},
        {8280, "2.3 hours"},
        {3 * 86400, "3.0 days"},
        {8246 * 3600.0, "343.6 days"},
        {2 * 365.25 * 86400, "2.0 years"},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(progress::duration_text(std::log10(c.value)), c.text) << c.text;
    EXPECT_EQ(progress::duration_text(999 * std::log10(4.0) + std::log10(30e-9)), "2.7e+586 years");
}

struct fit_case {
    int columns;
    const char* line;
};

// A quarter of depth 16 (4^15 pieces) drawn in 12.1 s, on terminals from wide to absurdly
// narrow: each takes the longest form that leaves its last column free.
TEST(progress_line, takes_the_longest_form_that_fits_the_terminal) {
    const fit_case cases[] = {
        {95, "koch: 25.0 % of depth 16, 268,435,456 of 1,073,741,824 pieces, 12.1 s spent, "
             "about 36.3 s left"},
        {94, "koch: 25.0 % of depth 16, 268,435,456 of 1,073,741,824 pieces, 12.1 s spent, "
             "36.3 s left"},
        {80, "koch: 25.0 % of depth 16, 2.7e+8 of 1.1e+9 pieces, 12.1 s spent, 36.3 s left"},
        {70, "koch: 25.0 % of depth 16, 12.1 s spent, about 36.3 s left"},
        {50, "koch: 25.0 % of depth 16, about 36.3 s left"},
        {40, "koch: 25.0 %, about 36.3 s left"},
        {30, "koch: 25.0 %, 36.3 s left"},
        {24, "25.0 %, 36.3 s left"},
        {12, "25.0 %"},
        {4, "25."},
        {1, ""},
        {0, ""},
    };
    const double log10_total = 15 * std::log10(4.0);
    for (const fit_case& c : cases) {
        const std::string line =
            progress::line_text(16, log10_total - std::log10(4.0), log10_total, 12.1, c.columns);
        EXPECT_EQ(line, c.line) << c.columns << " columns";
        EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1)) << line;
    }
}

// Every figure of a line, as a person would read it: no "nan", "inf" or "?" in any spelling,
// and the shape of one of the forms.
testing::AssertionResult reads_well(const std::string& line) {
    static const std::regex form("(koch: )?[0-9]+\\.[0-9] %( of depth [0-9]+)?"
                                 "(, ([0-9]{1,3}(,[0-9]{3})*|[1-9]\\.[0-9]e\\+[0-9]+) of "
                                 "([0-9]{1,3}(,[0-9]{3})*|[1-9]\\.[0-9]e\\+[0-9]+) pieces)?"
                                 "(, [^,]+ spent)?(, (about )?([^,]+ left|done))?");
    static const std::regex duration("[0-9]+\\.[0-9] (s|hours|days|years)|[0-9]+ min [0-5][0-9] s|"
                                     "[1-9]\\.[0-9]e\\+[0-9]+ years");
    std::string lower = line;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* bad : {"nan", "inf", "?", "#", "e+-"})
        if (lower.find(bad) != std::string::npos)
            return testing::AssertionFailure() << "\"" << bad << "\" in: " << line;
    std::smatch parts;
    if (!std::regex_match(line, parts, form))
        return testing::AssertionFailure() << "not a progress line: " << line;
    for (const std::string& tail : {std::string(" spent"), std::string(" left")}) {
        const std::size_t end = line.find(tail);
        if (end == std::string::npos)
            continue;
        std::size_t begin = line.rfind(", ", end);
        begin = line.compare(begin, 8, ", about ") == 0 ? begin + 8 : begin + 2;
        if (!std::regex_match(line.substr(begin, end - begin), duration))
            return testing::AssertionFailure() << "not a duration in: " << line;
    }
    return testing::AssertionSuccess();
}

// The longest figures: a finished draw's last line, and one that would take astronomically long
// (at great depths the share drawn is far below the smallest double).
TEST(progress_line, long_figures_still_fit_narrow_terminals) {
    for (int columns : {80, 40}) {
        const std::string done = progress::line_text(16, 9, 9, 3725, columns);
        EXPECT_LT(done.size(), static_cast<std::size_t>(columns)) << done;
        EXPECT_NE(done.find("done"), std::string::npos) << done;
        EXPECT_TRUE(reads_well(done));
        const std::string forever =
            progress::line_text(1000, 20, 999 * std::log10(4.0), 60, columns);
        EXPECT_LT(forever.size(), static_cast<std::size_t>(columns)) << forever;
        EXPECT_TRUE(reads_well(forever));
    }
    EXPECT_EQ(progress::line_text(1000, 20, 999 * std::log10(4.0), 60, 200),
              "koch: 0.0 % of depth 1000, 1.0e+20 of 2.9e+601 pieces, 1 min 00 s spent, about "
              "5.5e+575 years left");
}

int wide_terminal() {
    return 200;
}

// A draw at a steady 70 ns a piece, reported every 2^20 pieces as far as 3 s into it or to its
// end, then finished, at every depth up to the bound and for generators of 2 to 17 points: the
// forecast and every line written read well, and the forecast is the draw's time.
TEST(progress_line, every_figure_is_finite_at_every_depth) {
    static const std::regex forecast_form(
        "koch: depth [0-9]+ draws ([0-9]{1,3}(,[0-9]{3})*|[1-9]\\.[0-9]e\\+[0-9]+) pieces, "
        "which takes about [^;]+; closing the window stops the draw");
    const double per_piece = 70e-9;
    for (std::size_t points : {2u, 3u, 5u, 17u}) {
        for (int depth = 1; depth <= 1000; ++depth) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", " + std::to_string(points) +
                         " points");
            std::ostringstream out;
            progress::meter meter(depth, points, out, terminal::rewrite::cursor_up, wide_terminal);
            const double log10_total = (depth - 1) * std::log10(points - 1.0);
            const double total = std::pow(10.0, std::min(log10_total, 18.0));
            meter.start(0);
            double drawn = 1 << 20;
            for (; drawn < total && drawn * per_piece < 3; drawn += 1 << 20)
                meter.drawn(static_cast<unsigned long long>(drawn), drawn * per_piece);
            meter.finish(drawn * per_piece);

            std::istringstream lines(out.str());
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("koch: depth ", 0) == 0) {
                    ASSERT_TRUE(std::regex_match(line, forecast_form)) << line;
                    const std::size_t about = line.find("about ") + 6;
                    line = "koch: 0.0 %, " + line.substr(about, line.find(';') - about) + " left";
                } else {
                    const std::size_t up = line.rfind('\r');
                    if (up != std::string::npos)
                        line.erase(0, up + 1);
                    ASSERT_GE(line.size(), 3u);
                    ASSERT_EQ(line.substr(line.size() - 3), "\033[K");
                    line.resize(line.size() - 3);
                }
                ASSERT_TRUE(reads_well(line));
            }
            if (log10_total + std::log10(per_piece) > 1) {
                ASSERT_TRUE(meter.log10_forecast());
                EXPECT_NEAR(*meter.log10_forecast(), log10_total + std::log10(per_piece), 1e-3);
            }
        }
    }
}

// The speed is timed from 0.2 s into the draw over half a second.
const progress::forecast_timing timing{0.2, 0.5};

// Depth 14 with the five-point generator: 4^13 = 67,108,864 pieces, on a terminal whose width
// the test sets.
class meter_test : public testing::Test {
protected:
    static int told_columns() { return columns; }
    static inline int columns = 200;
    std::ostringstream out;
    progress::meter meter{14, 5, out, terminal::rewrite::cursor_up, told_columns, timing};
    static constexpr unsigned long long total = 67108864;
    void SetUp() override { columns = 200; }
};

TEST_F(meter_test, shows_after_a_second_and_updates_a_few_times_a_second) {
    meter.start(100);
    meter.drawn(4096, 100.5);
    meter.drawn(8192, 100.99);
    EXPECT_EQ(out.str(), "") << "shown before a second had passed";
    meter.drawn(total / 4, 101);
    EXPECT_EQ(out.str(), "koch: 25.0 % of depth 14, 16,777,216 of 67,108,864 pieces, 1.0 s "
                         "spent, about 3.0 s left\033[K\n");
    out.str("");
    meter.drawn(total / 4 + 4096, 101.2);
    EXPECT_EQ(out.str(), "") << "updated within a quarter of a second";
    meter.drawn(total / 2, 101.3);
    // Back up over the line it replaces, so the console keeps one line.
    EXPECT_EQ(out.str(), "\033[A\rkoch: 50.0 % of depth 14, 33,554,432 of 67,108,864 pieces, "
                         "1.3 s spent, about 1.3 s left\033[K\n");
    out.str("");
    meter.finish(102.5);
    EXPECT_EQ(out.str(), "\033[A\rkoch: 100.0 % of depth 14, 67,108,864 of 67,108,864 pieces, "
                         "2.5 s spent, done\033[K\n");
}

// A terminal narrowed during the draw gets lines that fit it from the next update on; one that
// does not tell its width is taken as 80 columns wide.
TEST_F(meter_test, each_update_fits_the_terminal_as_it_is_then) {
    meter.start(0);
    meter.drawn(4096, 0.5);
    columns = 40;
    meter.drawn(total / 4, 1);
    columns = 0;
    meter.drawn(total / 2, 2);
    columns = 30;
    meter.finish(3);
    EXPECT_EQ(out.str(), "koch: 25.0 %, about 3.0 s left\033[K\n"
                         "\033[A\rkoch: 50.0 % of depth 14, 3.4e+7 of 6.7e+7 pieces, 2.0 s spent, "
                         "2.0 s left\033[K\n"
                         "\033[A\rkoch: 100.0 %, done\033[K\n");
}

// Where the console shows escapes as text, the line is written over after a carriage return,
// blanked where a longer one stood, and ended only by the last update.
TEST_F(meter_test, without_escapes_the_line_is_rewritten_after_a_carriage_return) {
    columns = 40;
    progress::meter plain{14, 5, out, terminal::rewrite::carriage_return, told_columns, timing};
    plain.start(0);
    plain.drawn(4096, 0.5);
    plain.drawn(total / 4, 1);
    plain.drawn(total / 2, 200);
    plain.finish(201);
    const std::string written = out.str();
    EXPECT_EQ(written, "\rkoch: 25.0 %, about 3.0 s left"
                       "\rkoch: 50.0 %, about 3 min 20 s left"
                       "\rkoch: 100.0 % of depth 14, done    \n");
    EXPECT_EQ(written.find('\033'), std::string::npos);
}

TEST_F(meter_test, a_short_draw_prints_nothing) {
    meter.start(5);
    meter.drawn(total, 5.9);
    meter.finish(5.95);
    EXPECT_EQ(out.str(), "");
}

// The forecast's text for a draw at a steady 30 ns a piece, timed from 0.2 s to 0.75 s, on a
// terminal of `columns`.
std::string forecast_at(int depth, std::size_t points, int columns) {
    static int told;
    told = columns;
    std::ostringstream out;
    progress::meter meter(
        depth, points, out, terminal::rewrite::cursor_up, [] { return told; }, timing);
    const double log10_total = depth < 1 ? -1 : (depth - 1) * std::log10(points - 1.0);
    meter.start(0);
    for (double at : {0.1, 0.2, 0.5, 0.75}) {
        const double drawn = at / 30e-9;
        if (std::log10(drawn) < log10_total)
            meter.drawn(static_cast<unsigned long long>(drawn), at);
    }
    return out.str();
}

struct forecast_case {
    int depth;
    std::size_t points;
    int columns;
    const char* text; // empty: no forecast
};

// A draw forecast at more than a minute is announced once its speed is timed, broken at words
// to the terminal's width: 4^15 pieces take about 32 s, 4^16 about 2 minutes; a generator that
// divides into nothing draws nothing, however deep.
TEST(progress_forecast, announces_only_a_draw_of_more_than_a_minute) {
    const forecast_case cases[] = {
        {16, 5, 200, ""},
        {17, 5, 200,
         "koch: depth 17 draws 4,294,967,296 pieces, which takes about 2 min 08 s; closing the "
         "window stops the draw\n"},
        {17, 5, 80,
         "koch: depth 17 draws 4,294,967,296 pieces, which takes about 2 min 08 s;\n"
         "closing the window stops the draw\n"},
        {1000, 5, 40,
         "koch: depth 1000 draws 2.9e+601 pieces,\n"
         "which takes about 2.7e+586 years;\n"
         "closing the window stops the draw\n"},
        {1000, 2, 80, ""},
        {1000, 1, 80, ""},
        {0, 5, 80, ""},
    };
    for (const forecast_case& c : cases)
        EXPECT_EQ(forecast_at(c.depth, c.points, c.columns), c.text)
            << "depth " << c.depth << ", " << c.points << " points, " << c.columns << " columns";
}

struct wrap_case {
    const char* text;
    int columns;
    const char* lines;
};

TEST(progress_forecast, lines_break_at_words_and_only_a_word_too_long_is_cut) {
    const wrap_case cases[] = {
        {"one two three", 80, "one two three\n"},  {"one two three", 9, "one two\nthree\n"},
        {"one two three", 8, "one two\nthree\n"},  {"one two three", 7, "one\ntwo\nthree\n"},
        {"abcdefghij k", 5, "abcd\nefgh\nij k\n"}, {"a", 0, "a\n"},
    };
    for (const wrap_case& c : cases)
        EXPECT_EQ(progress::wrapped(c.text, c.columns), c.lines) << c.columns << " columns";
}

} // namespace
