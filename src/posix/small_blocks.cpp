// The free lists in the C++ thread-local storage, which the POSIX toolchains implement natively
// (one load relative to the thread pointer), given back by a thread-local destructor.
#include "small_blocks_lists.h"

namespace small_blocks {

namespace {

// What becomes of the blocks that a thread frees.
enum class keeping_state : unsigned char {
    not_yet, // nothing kept so far, nothing to give back when the thread ends
    kept,    // kept on the thread's lists, given back when it ends
    over     // the thread is ending: blocks go straight back to the C library
};

// Constant-initialised, so reaching them costs no initialisation check. A list holds at most
// as many blocks as the thread had in use at once.
thread_local lists here;
thread_local keeping_state state = keeping_state::not_yet;

struct releaser {
    ~releaser() {
        state = keeping_state::over;
        release(here);
    }
};

} // namespace

// The lists stay empty until the thread keeps a block, and again once it has given them back.
lists* taking() {
    return &here;
}

lists* keeping() {
    if (state != keeping_state::kept) {
        if (state == keeping_state::over)
            return nullptr;
        static thread_local releaser at_thread_exit;
        (void)at_thread_exit;
        state = keeping_state::kept;
    }
    return &here;
}

} // namespace small_blocks
