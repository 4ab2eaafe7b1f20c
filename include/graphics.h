// A small BGI-style graphics interface: one 640 x 480 window (on the desktop served by a thread
// of its own, in the browser by the page), pages in memory, per-kind mouse click records and a
// key queue. It offers what this program calls and behaves as the program relies on; it is not
// a general graphics library.
#ifndef KOCH_GRAPHICS_H
#define KOCH_GRAPHICS_H

// Drivers and modes. DETECT picks VGA in mode VGAHI (640 x 480, 16 colours).
enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };

// Error codes returned by graphresult().
enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1, // an operation needed an open window
    grNotDetected = -2, // no display to open a window on
    grInvalidDriver = -4,
    grInvalidMode = -10,
    grError = -11, // the window could not be created
};

// The sixteen classic colours; the program only uses WHITE on BLACK.
enum colors {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE,
};

// Mouse message numbers under which clicks are recorded.
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A

// --- Window -----------------------------------------------------------------------------------
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver); // opens the window
int graphresult();            // last error code, then resets it to grOk
void closegraph(int wid);     // -1 current window, -2 all windows, n window n
int getmaxx();                // 639 while a window is open
int getmaxy();                // 479 while a window is open
void setvisualpage(int page); // page shown by the window (0 or 1)
void setactivepage(int page); // page that drawing goes to (0 or 1)

// --- Drawing (white, solid, one pixel wide; clipped to the drawing area) ----------------------
void line(int x1, int y1, int x2, int y2); // end points included; current position unchanged
void moveto(int x, int y);                 // sets the current position, draws nothing
void lineto(int x, int y);                 // draws from the current position, then moves there
void arc(int x, int y, int stangle, int endangle, int radius); // degrees, counter-clockwise
void outtextxy(int x, int y, const char* textstring);          // 8 x 8 font, top left at (x, y)
void clearviewport(); // fills the drawing area with black, current position to (0, 0)

// --- Input -------------------------------------------------------------------------------------
bool ismouseclick(int kind);    // true while a click of that kind is pending; removes nothing
void clearmouseclick(int kind); // drops the pending click of that kind
int mousex();                   // x of the latest mouse message of any kind
int mousey();                   // y of the latest mouse message of any kind
int getch();                    // blocks until a key code is queued and takes it
bool kbhit();                   // true while a key code is queued; takes nothing

#endif
