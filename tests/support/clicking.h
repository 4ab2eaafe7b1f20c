// Clicking a point of the dialogue as a person does: click, look for the point's circle, click
// again while it does not show, in case the program had not started listening yet. Needs no X
// server: the harness says how it clicks and how it reads a pixel.
#pragma once

#include <chrono>
#include <functional>

namespace clicking {

// How the harness clicks the left button at (x, y) and whether it sees the page lit there.
struct hand {
    std::function<void(int x, int y)> press;
    std::function<bool(int x, int y)> lit;
};

struct patience {
    int clicks;                          // clicks at most
    std::chrono::milliseconds each;      // the wait for the circle after each of them
    std::chrono::milliseconds poll;      // how often the page is looked at meanwhile
    std::chrono::milliseconds settle{0}; // see click_point
};

// Clicks (x, y) until its circle of radius 2 shows, at (x + 2, y); false when it never does.
// With `settle`, a point whose circle spot is lit already (on a reference circle, where its own
// circle cannot show) is clicked once and given that long.
bool click_point(const hand& h, int x, int y, const patience& p);

} // namespace clicking
