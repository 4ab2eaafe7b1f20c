// Where the page sits in a window of any size. The page is shown at the largest whole scale that
// fits, so that every page pixel becomes an even block and the 8 x 8 text stays readable, centred,
// with bars around it. The scale has a ceiling so that the frame stays within a fixed budget
// whatever the window's size, and the window itself is kept between a least and a largest size.
// Pointer positions are mapped back by the same rule.
#ifndef KOCH_GRAPHICS_WINDOW_LAYOUT_H
#define KOCH_GRAPHICS_WINDOW_LAYOUT_H

#include "page.h"

namespace window_layout {

constexpr int max_scale = 8; // a frame of at most 5120 x 3840
constexpr int min_width = page::width;
constexpr int min_height = page::height;
constexpr int max_width = page::width * max_scale;
constexpr int max_height = page::height * max_scale;

// The page's place in the window: its top left corner and its scale. In a window smaller than
// the page (one whose size someone else forces) the page keeps scale 1 from the top left.
struct frame {
    int x = 0;
    int y = 0;
    int scale = 1;

    int width() const { return page::width * scale; }
    int height() const { return page::height * scale; }
};

frame place(int window_width, int window_height);

// The page pixel under the window point (wx, wy); false over the bars.
bool to_page(const frame& f, int wx, int wy, int& x, int& y);

// The page pixel nearest to the window point: the pointer position, which stays on the page
// while the pointer is over the bars.
void to_page_clamped(const frame& f, int wx, int wy, int& x, int& y);

// The size within the least and the largest window size nearest to w x h.
void bounded_size(int& w, int& h);

// What a new window is opened at: the display's density and the part of the display that
// windows may take (the work area: the screen less the taskbar or panels), both as the window
// system reports them, and the window's frame, the width and height that title bar and borders
// add around the drawing area (0 where not known yet).
struct display_room {
    double dpi = 0; // 0 where the display does not say
    int area_w = 0; // 0 where the work area is not known
    int area_h = 0;
    int frame_w = 0;
    int frame_h = 0;
};

// The new window's scale: the whole multiple of the page that the display's density gives (96
// dots per inch is 1; 200 % is 2, while 125 % and 150 % stay at 1, whose blocks would be
// uneven), lowered until the window and its frame fit the work area.
int initial_scale(const display_room& room);

} // namespace window_layout

#endif
