/*
 * Presses a point and polls for its circle, up to p.clicks times; with a settle time, an already
 * lit spot gets one press and a fixed wait instead.
 */
#include "clicking.h"

#include "wait_until.h"

#include <thread>

namespace clicking {

bool click_point(const hand& h, int x, int y, const patience& p) {
    const auto shows = [&] { return h.lit(x + 2, y); };
    if (p.settle.count() > 0 && shows()) {
        h.press(x, y);
        std::this_thread::sleep_for(p.settle);
        return true;
    }
    for (int attempt = 0; attempt < p.clicks; ++attempt) {
        h.press(x, y);
        if (polling::wait_until(shows, p.each, p.poll))
            return true;
    }
    return false;
}

} // namespace clicking
