// The forecast against the draw it forecasts: the program's printer and painter draw into the
// headless page while the meter times them, fed as the program feeds it; the forecast made in
// the draw's first moments must come within 1.5 times the time that the whole draw took. The
// clock is the process's CPU time, which the other work of a busy machine does not move, so
// that what is checked is how well the first moments of a real draw tell its whole cost. Each
// depth is chosen from a short draw timed first, so that the draw takes a few seconds in any
// build.
#include "cpu_seconds.h"
#include "fractal_printer.h"
#include "graphics.h"
#include "painter.h"
#include "progress.h"
#include "table_policy.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

progress::meter* timed = nullptr;

void on_drawn(unsigned long long drawn) {
    timed->drawn(drawn, cpu::seconds());
}

struct timed_draw {
    double took;     // CPU seconds
    double forecast; // CPU seconds; 0 when none was made
};

timed_draw draw(const std::vector<coord>& clicks, int depth) {
    fixtures::table_policy::table = fixtures::table_of(clicks);
    fract::fractal_printer<fixtures::table_policy, painter> printer;
    std::ostringstream out;
    progress::meter meter(depth, clicks.size(), out);
    timed = &meter;
    painting::on_drawn = on_drawn;
    const double start = cpu::seconds();
    meter.start(start);
    printer.print_fractal(fixtures::base_start, fixtures::base_end, depth);
    const double end = cpu::seconds();
    meter.finish(end);
    painting::on_drawn = nullptr;
    const auto forecast = meter.log10_forecast();
    return {end - start, forecast ? std::pow(10.0, *forecast) : 0};
}

struct generator_case {
    const char* name;
    std::vector<coord> clicks;
};

void PrintTo(const generator_case& c, std::ostream* os) {
    *os << c.name;
}

class forecast : public testing::TestWithParam<generator_case> {
protected:
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }
    void TearDown() override { closegraph(-2); }
};

TEST_P(forecast, comes_within_half_again_of_the_draw) {
    const std::vector<coord>& clicks = GetParam().clicks;
    const double pieces = static_cast<double>(clicks.size() - 1);
    // The first depth that takes a quarter of a second, then the one about 16 times as long.
    int depth = 2;
    double took = 0;
    while ((took = draw(clicks, depth).took) < 0.25)
        ++depth;
    depth += static_cast<int>(std::lround(std::log(16.0) / std::log(pieces)));
    const timed_draw timed_one = draw(clicks, depth);
    ASSERT_GT(timed_one.forecast, 0) << "no forecast in " << timed_one.took << " s";
    const double ratio = timed_one.forecast / timed_one.took;
    std::cout << "depth " << depth << ": forecast " << timed_one.forecast << " s, took "
              << timed_one.took << " s, ratio " << ratio << "\n";
    EXPECT_GT(ratio, 1 / 1.5);
    EXPECT_LT(ratio, 1.5);
}

const generator_case generator_cases[] = {
    {"peak", fixtures::peak_clicks},
    {"two_pieces", {{213, 239}, {319, 178}, {426, 239}}},
};

INSTANTIATE_TEST_SUITE_P(generators, forecast, testing::ValuesIn(generator_cases),
                         [](const testing::TestParamInfo<generator_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

} // namespace
