/*
 * Maps each kind of loss to one client or server call; without a client the window cases fail,
 * while killing the server returns true regardless.
 */
#include "window_loss.h"

bool window_loss::cause_loss(cause how, std::optional<x_support::x_client>& x,
                             x_support::window_id win, x_support::xvfb_server& server) {
    switch (how) {
    case cause::destroyed_window:
        return x && x->destroy_window(win);
    case cause::killed_client:
        return x && x->kill_client(win);
    case cause::killed_server:
        x.reset();
        server.kill();
        return true;
    }
    return false;
}
