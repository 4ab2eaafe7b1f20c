// On POSIX systems a write to a closed display connection raises SIGPIPE on the writing thread:
// the window's threads block it, so that the loss comes back as an error to report.
#include "broken_pipe.h"

#include <pthread.h>
#include <signal.h>

namespace broken_pipe {

void block_on_this_thread() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

} // namespace broken_pipe
