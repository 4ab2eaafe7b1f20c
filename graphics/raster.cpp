#include "raster.h"

#include "font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using wide = __int128;

// ceil(n / d) for n >= 0 and d > 0.
wide ceil_div(wide n, wide d) {
    return (n + d - 1) / d;
}

// One axis of a line: where it starts, which way it goes, how far, how many pixels the page has
// along it, and how far apart neighbouring pixels are in memory.
struct axis {
    std::int64_t start;
    std::int64_t step; // +1 or -1
    std::int64_t length;
    std::int64_t size;
    std::int64_t stride;
};

// Steps i in [lo, hi] of a walk start + step * i that stay inside [0, size - 1].
void clip_steps(const axis& a, std::int64_t& lo, std::int64_t& hi) {
    if (a.step > 0) {
        lo = std::max(lo, -a.start);
        hi = std::min(hi, a.size - 1 - a.start);
    } else {
        lo = std::max(lo, a.start - (a.size - 1));
        hi = std::min(hi, a.start);
    }
}

// Draws the line along its major axis u; v is the minor axis (v.length <= u.length, u.length > 0).
// The minor offset of step i is floor((2 i v.length + u.length) / (2 u.length)). Clipping finds
// the first and last step inside the page once, then the loop writes pixels without checks.
void walk(page& p, const axis& u, const axis& v, std::uint8_t colour) {
    std::int64_t lo = 0;
    std::int64_t hi = u.length;
    clip_steps(u, lo, hi);
    if (lo > hi)
        return;

    const wide two_u = 2 * static_cast<wide>(u.length);
    if (v.length == 0) {
        if (v.start < 0 || v.start >= v.size)
            return;
    } else {
        // The minor offsets that stay inside the page, and the steps that have them.
        std::int64_t k_lo = 0;
        std::int64_t k_hi = v.length;
        clip_steps(v, k_lo, k_hi);
        if (k_lo > k_hi)
            return;
        const wide two_v = 2 * static_cast<wide>(v.length);
        if (k_lo > 0)
            lo = std::max<std::int64_t>(
                lo, static_cast<std::int64_t>(
                        ceil_div((2 * static_cast<wide>(k_lo) - 1) * u.length, two_v)));
        if (k_hi < v.length)
            hi = std::min<std::int64_t>(
                hi, static_cast<std::int64_t>(
                        ceil_div((2 * static_cast<wide>(k_hi) + 1) * u.length, two_v) - 1));
        if (lo > hi)
            return;
    }

    // Lines that start inside the page begin at step 0 and skip the wide division.
    std::int64_t offset = 0;
    std::int64_t error = u.length;
    if (lo > 0) {
        const wide numerator = 2 * static_cast<wide>(lo) * v.length + u.length;
        offset = static_cast<std::int64_t>(numerator / two_u);
        error = static_cast<std::int64_t>(numerator % two_u);
    }
    const std::int64_t error_step = 2 * v.length;
    const std::int64_t error_limit = static_cast<std::int64_t>(two_u);

    const std::int64_t first_u = u.start + u.step * lo;
    const std::int64_t first_v = v.start + v.step * offset;
    std::atomic<std::uint8_t>* pixel = p.row_major() + first_u * u.stride + first_v * v.stride;
    const std::ptrdiff_t u_move = u.step * u.stride;
    const std::ptrdiff_t v_move = v.step * v.stride;
    for (std::int64_t n = hi - lo; n >= 0; --n) {
        pixel->store(colour, std::memory_order_relaxed);
        pixel += u_move;
        error += error_step;
        if (error >= error_limit) {
            error -= error_limit;
            pixel += v_move;
        }
    }
}

bool inside(std::int64_t x, std::int64_t y) {
    return x >= 0 && x < page::width && y >= 0 && y < page::height;
}

void plot(page& p, std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (inside(x, y))
        p.set(static_cast<int>(x), static_cast<int>(y), colour);
}

} // namespace

void raster::long_line(page& p, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    const axis x{x1, dx < 0 ? -1 : 1, dx < 0 ? -dx : dx, page::width, 1};
    const axis y{y1, dy < 0 ? -1 : 1, dy < 0 ? -dy : dy, page::height, page::width};
    if (x.length == 0 && y.length == 0) {
        plot(p, x1, y1, colour);
        return;
    }
    if (x.length >= y.length)
        walk(p, x, y, colour);
    else
        walk(p, y, x, colour);
}

void raster::arc(page& p, int x, int y, int stangle, int endangle, int radius,
                 std::uint8_t colour) {
    if (radius < 0)
        return;
    const std::int64_t cx = x;
    const std::int64_t cy = y;
    if (radius == 0) {
        plot(p, cx, cy, colour);
        return;
    }
    // The part of the circle to draw: angles from `start` through `span` degrees.
    const long long span = static_cast<long long>(endangle) - stangle;
    const bool whole = span >= 360 || span <= -360;
    const double start = std::fmod(std::fmod(static_cast<double>(stangle), 360.0) + 360.0, 360.0);
    const double extent = std::fmod(std::fmod(static_cast<double>(span), 360.0) + 360.0, 360.0);
    const auto put = [&](std::int64_t ox, std::int64_t oy) {
        if (!whole) {
            // Screen y grows downward, so the angle is measured against -oy.
            double a = std::atan2(static_cast<double>(-oy), static_cast<double>(ox)) * 180.0 /
                       3.14159265358979323846;
            a = std::fmod(a - start + 720.0, 360.0);
            if (a > extent)
                return;
        }
        plot(p, cx + ox, cy + oy, colour);
    };
    // Midpoint circle: one octant computed, the other seven mirrored.
    std::int64_t ox = 0;
    std::int64_t oy = radius;
    std::int64_t d = 1 - static_cast<std::int64_t>(radius);
    while (ox <= oy) {
        put(ox, oy);
        put(-ox, oy);
        put(ox, -oy);
        put(-ox, -oy);
        if (ox != oy) {
            put(oy, ox);
            put(-oy, ox);
            put(oy, -ox);
            put(-oy, -ox);
        }
        if (d < 0) {
            d += 2 * ox + 3;
        } else {
            d += 2 * (ox - oy) + 5;
            --oy;
        }
        ++ox;
    }
}

void raster::text(page& p, int x, int y, const char* s, std::uint8_t colour) {
    if (s == nullptr)
        return;
    std::int64_t left = x;
    for (; *s != '\0'; ++s, left += font::glyph_size) {
        if (left >= page::width)
            break;
        if (left + font::glyph_size <= 0)
            continue;
        for (int row = 0; row < font::glyph_size; ++row) {
            const std::uint8_t bits = font::glyph_row(*s, row);
            for (int col = 0; col < font::glyph_size; ++col)
                if (bits & (0x80 >> col))
                    plot(p, left + col, static_cast<std::int64_t>(y) + row, colour);
        }
    }
}

void raster::clear(page& p) {
    p.fill(0);
}
