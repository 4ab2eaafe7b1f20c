// Where a write to a closed connection raises no signal, there is nothing to block.
#include "broken_pipe.h"

namespace broken_pipe {

void block_on_this_thread() {}

} // namespace broken_pipe
