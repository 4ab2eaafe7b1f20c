// Error traps for the client's own connections, shared by the client's files. Xlib's default
// error handler ends the process; errors on a connection registered here are recorded instead,
// and errors on any other connection in the process still go to the handler that was there before.
// Internal to the library: it includes Xlib.
#pragma once

#include <X11/Xlib.h>

namespace x_support::errors {

// Takes over Xlib's handlers once, and records errors on `display` from now on.
void register_display(Display* display);
void unregister_display(Display* display);

// Brackets a group of requests: anything pending before it is flushed and forgotten, and
// failed() waits for the server to answer the group before reporting whether it raised an error.
class trap {
public:
    explicit trap(Display* display);
    bool failed();

private:
    Display* m_display;
};

} // namespace x_support::errors
