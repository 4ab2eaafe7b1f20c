// The pointer's place on Windows: a button message carries its place in the window's client
// area, a wheel message its place on the screen, and GetCursorPos the cursor's place now.
#include "pointer_place.h"

#include <SDL_syswm.h> // with windows.h

#include <windowsx.h>

namespace pointer_place {

bool of_message(const SDL_SysWMmsg* msg, int& x, int& y) {
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_WINDOWS)
        return false;
    const LPARAM place = msg->msg.win.lParam;
    POINT p{GET_X_LPARAM(place), GET_Y_LPARAM(place)};
    switch (msg->msg.win.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
        break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (!ScreenToClient(msg->msg.win.hwnd, &p))
            return false;
        break;
    default:
        return false;
    }
    x = p.x;
    y = p.y;
    return true;
}

bool now(SDL_Window* w, int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_WINDOWS)
        return false;
    POINT p{};
    if (!GetCursorPos(&p) || !ScreenToClient(info.info.win.window, &p))
        return false;
    x = p.x;
    y = p.y;
    return true;
}

} // namespace pointer_place
