// The forecast made from a real draw: the program's printer and painter draw into the headless
// page and the meter is fed as the program feeds it, on a made-up clock that gives every piece
// the same time. The forecast must then be the whole draw's time: the painter's count and the
// meter's reckoning of the deepest level's pieces agree, at every depth and generator tried.
// How well the first moments of a draw tell its cost on a real clock is a figure of the drawing
// benchmark, not a check: it moves with the machine's load.
#include "fractal_printer.h"
#include "graphics.h"
#include "painter.h"
#include "progress.h"
#include "table_policy.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// Ten microseconds a piece: a second's timing window is over after 100,000 pieces.
constexpr double per_piece = 10e-6;

progress::meter* timed = nullptr;
unsigned long long last_drawn = 0;

void on_drawn(unsigned long long drawn) {
    last_drawn = drawn;
    timed->drawn(drawn, static_cast<double>(drawn) * per_piece);
}

struct generator_case {
    const char* name;
    std::vector<coord> clicks;
    int depth;
};

void PrintTo(const generator_case& c, std::ostream* os) {
    *os << c.name << " at depth " << c.depth;
}

class forecast : public testing::TestWithParam<generator_case> {
protected:
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }
    void TearDown() override { closegraph(-2); }
};

TEST_P(forecast, is_the_draws_time_when_every_piece_takes_as_long) {
    const generator_case& c = GetParam();
    fixtures::table_policy::table = fixtures::table_of(c.clicks);
    fract::fractal_printer<fixtures::table_policy, painter> printer;
    std::ostringstream out;
    progress::meter meter(c.depth, c.clicks.size(), out);
    timed = &meter;
    last_drawn = 0;
    painting::on_drawn = on_drawn;
    meter.start(0);
    printer.print_fractal(fixtures::base_start, fixtures::base_end, c.depth);
    painting::on_drawn = nullptr;

    const double pieces = std::pow(static_cast<double>(c.clicks.size() - 1), c.depth - 1);
    // The painter reports in steps, so the last report is at most one step short of the end.
    EXPECT_LE(static_cast<double>(last_drawn), pieces);
    EXPECT_GT(static_cast<double>(last_drawn + painting::report_every), pieces);
    ASSERT_TRUE(meter.log10_forecast()) << "no forecast after " << last_drawn << " pieces";
    EXPECT_NEAR(*meter.log10_forecast(), std::log10(pieces * per_piece), 1e-3);
}

const generator_case generator_cases[] = {
    {"peak", fixtures::peak_clicks, 10},
    {"two_pieces", {{213, 239}, {319, 178}, {426, 239}}, 19},
    {"seven_pieces",
     {{213, 239},
      {240, 220},
      {270, 260},
      {300, 200},
      {330, 270},
      {360, 210},
      {390, 250},
      {426, 239}},
     8},
};

INSTANTIATE_TEST_SUITE_P(generators, forecast, testing::ValuesIn(generator_cases),
                         [](const testing::TestParamInfo<generator_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

} // namespace
