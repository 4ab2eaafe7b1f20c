// A write to a display connection that the server has just closed raises SIGPIPE on the thread
// that writes, which would end the process before the window system's library reports the
// broken connection as such.
#ifndef KOCH_GRAPHICS_SDL_BROKEN_PIPE_H
#define KOCH_GRAPHICS_SDL_BROKEN_PIPE_H

namespace broken_pipe {

// Blocks SIGPIPE on the calling thread and on the threads that it starts from then on, so that
// such a write fails instead and the connection's loss is reported. Called by the window thread
// before it starts SDL; the program's own thread keeps the signal, so that a program whose
// standard output's reader has gone ends as it always did.
void block_on_this_thread();

} // namespace broken_pipe

#endif
