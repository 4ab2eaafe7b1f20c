// A small program on the graphics layer for tests that need a process of their own.
//
//   graphics_window_helper probe    opens the window, prints "result N" (graphresult) and
//                                   exits 0 if it opened, 1 if not
//   graphics_window_helper getch    opens, prints "opened" (not flushed) and waits in getch
//   graphics_window_helper spin     opens, prints "opened" and polls ismouseclick forever
//   graphics_window_helper draw     opens, prints "opened" and draws lines forever
//
// The waiting modes never end by themselves: only closing the window ends them, with the
// output printed so far flushed.
#include "graphics.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "probe";
    int driver = DETECT, graphics_mode = 0;
    initgraph(&driver, &graphics_mode, "");
    const int result = graphresult();
    if (std::strcmp(mode, "probe") == 0) {
        std::printf("result %d\n", result);
        if (result == grOk)
            closegraph(-2);
        return result == grOk ? 0 : 1;
    }
    if (result != grOk)
        return 1;
    std::printf("opened\n");
    outtextxy(10, 10, mode);
    if (std::strcmp(mode, "getch") == 0) {
        for (;;)
            getch();
    } else if (std::strcmp(mode, "spin") == 0) {
        for (;;)
            ismouseclick(WM_LBUTTONDOWN);
    } else {
        for (int i = 0;; ++i)
            line(i % 640, 0, 639 - i % 640, 479);
    }
}
