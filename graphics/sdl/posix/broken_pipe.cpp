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
