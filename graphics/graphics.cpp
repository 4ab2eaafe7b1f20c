// The public drawing and input operations, on top of the layer's state and the platform.
#include "graphics.h"

#include "drawing_turn.h"
#include "platform.h"
#include "raster.h"
#include "state.h"

#include <chrono>

namespace {

// How long ismouseclick sleeps for a new event when nothing of the kind is pending. Programs
// poll it in loops without a pause, so this is what keeps such a loop cheap.
constexpr std::chrono::microseconds click_wait{20000};

page& active_page(layer_state& s) {
    return s.m_pages[s.m_active.load(std::memory_order_relaxed)];
}

// Marks the pages for the window thread, which presents them at its next frame.
void changed(layer_state& s) {
    s.m_pages_changed.store(true, std::memory_order_release);
    drawing_turn::after_drawing();
}

} // namespace

layer_state* const layer_storage::state = new layer_state;

void initgraph(int* graphdriver, int* graphmode, const char*) {
    layer_state& s = layer();
    if (graphdriver == nullptr || graphmode == nullptr) {
        s.m_error = grError;
        return;
    }
    if (*graphdriver == DETECT) {
        *graphdriver = VGA;
        *graphmode = VGAHI;
    } else if (*graphdriver != VGA) {
        s.m_error = grInvalidDriver;
        return;
    } else if (*graphmode != VGAHI) {
        s.m_error = grInvalidMode;
        return;
    }
    if (s.m_open) {
        s.m_error = grOk;
        return;
    }
    for (page& p : s.m_pages)
        raster::clear(p);
    s.m_active = 0;
    s.m_visual = 0;
    s.m_x = 0;
    s.m_y = 0;
    s.m_input.reset();
    changed(s);
    const int result = platform::open(s);
    s.m_open = result == grOk;
    s.m_error = result;
}

int graphresult() {
    return layer().m_error.exchange(grOk);
}

void closegraph(int wid) {
    layer_state& s = layer();
    // The layer has one window, number 0; -1 is the current one and -2 all of them.
    if (wid != -1 && wid != -2 && wid != 0)
        return;
    if (!s.m_open)
        return;
    platform::close();
    s.m_open = false;
}

int getmaxx() {
    return page::width - 1;
}

int getmaxy() {
    return page::height - 1;
}

void setvisualpage(int p) {
    layer_state& s = layer();
    if (p < 0 || p >= layer_state::page_count)
        return;
    s.m_visual.store(p, std::memory_order_relaxed);
    changed(s);
}

void setactivepage(int p) {
    if (p < 0 || p >= layer_state::page_count)
        return;
    layer().m_active.store(p, std::memory_order_relaxed);
}

void line(int x1, int y1, int x2, int y2) {
    layer_state& s = layer();
    raster::line(active_page(s), x1, y1, x2, y2, WHITE);
    changed(s);
}

void moveto(int x, int y) {
    layer_state& s = layer();
    s.m_x = x;
    s.m_y = y;
}

void lineto(int x, int y) {
    layer_state& s = layer();
    raster::line(active_page(s), s.m_x, s.m_y, x, y, WHITE);
    s.m_x = x;
    s.m_y = y;
    changed(s);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
    layer_state& s = layer();
    raster::arc(active_page(s), x, y, stangle, endangle, radius, WHITE);
    changed(s);
}

void outtextxy(int x, int y, const char* textstring) {
    layer_state& s = layer();
    raster::text(active_page(s), x, y, textstring, WHITE);
    changed(s);
}

void clearviewport() {
    layer_state& s = layer();
    raster::clear(active_page(s));
    s.m_x = 0;
    s.m_y = 0;
    changed(s);
}

bool ismouseclick(int kind) {
    return layer().m_input.wait_click(kind, click_wait);
}

void clearmouseclick(int kind) {
    layer().m_input.clear_click(kind);
}

int mousex() {
    return layer().m_input.x();
}

int mousey() {
    return layer().m_input.y();
}

int getch() {
    return layer().m_input.take_key();
}

bool kbhit() {
    return layer().m_input.queued_keys() > 0;
}
