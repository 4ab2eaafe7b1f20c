// The ways a program can lose its window or its display, as one table of cases that the layer's
// window tests and the program's end-to-end tests both run: a window destroyed by another client
// counts as closed (status 0); a lost connection ends the process with status 3.
#pragma once

#include "x_client.h"
#include "xvfb_server.h"

#include <optional>
#include <ostream>

namespace window_loss {

enum class cause { destroyed_window, killed_client, killed_server };

struct loss_case {
    const char* name;
    cause how;
    bool drawing; // while a deep curve is drawn; otherwise at a click wait
    int status;
};

inline constexpr loss_case cases[] = {
    {"destroyed_at_a_click_wait", cause::destroyed_window, false, 0},
    {"destroyed_while_drawing", cause::destroyed_window, true, 0},
    {"client_killed_at_a_click_wait", cause::killed_client, false, 3},
    {"client_killed_while_drawing", cause::killed_client, true, 3},
    {"server_gone_at_a_click_wait", cause::killed_server, false, 3},
    {"server_gone_while_drawing", cause::killed_server, true, 3},
};

inline void PrintTo(const loss_case& c, std::ostream* os) {
    *os << c.name;
}

// Makes `win` lost as `how` says, on `server`, through `x`; for a killed server the client is
// closed first. False if the request failed.
bool cause_loss(cause how, std::optional<x_support::x_client>& x, x_support::window_id win,
                x_support::xvfb_server& server);

} // namespace window_loss
