#include "window_layout.h"

#include <algorithm>

namespace window_layout {

namespace {

// Floor division, also for points left of or above the frame.
int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

frame place(int window_width, int window_height) {
    frame f;
    f.scale = std::clamp(std::min(window_width / page::width, window_height / page::height), 1,
                         max_scale);
    f.x = std::max(0, (window_width - f.width()) / 2);
    f.y = std::max(0, (window_height - f.height()) / 2);
    return f;
}

bool to_page(const frame& f, int wx, int wy, int& x, int& y) {
    x = floor_div(wx - f.x, f.scale);
    y = floor_div(wy - f.y, f.scale);
    return x >= 0 && y >= 0 && x < page::width && y < page::height;
}

void to_page_clamped(const frame& f, int wx, int wy, int& x, int& y) {
    to_page(f, wx, wy, x, y);
    x = std::clamp(x, 0, page::width - 1);
    y = std::clamp(y, 0, page::height - 1);
}

int initial_scale(const display_room& room) {
    constexpr double normal_dpi = 96.0;
    // Displays that report a measured density give numbers such as 190 for a doubled screen;
    // 175 % is taken as 2 as well, where a single-scale window would be very small.
    int scale = 1;
    if (room.dpi > 0)
        scale = std::max(1, static_cast<int>(std::min(room.dpi / normal_dpi + 0.25,
                                                      static_cast<double>(max_scale))));
    if (room.area_w > 0 && room.area_h > 0)
        while (scale > 1 && (page::width * scale + room.frame_w > room.area_w ||
                             page::height * scale + room.frame_h > room.area_h))
            --scale;
    return scale;
}

void bounded_size(int& w, int& h) {
    w = std::clamp(w, min_width, max_width);
    h = std::clamp(h, min_height, max_height);
}

} // namespace window_layout
