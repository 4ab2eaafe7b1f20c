// What the process sets up before the dialogue starts, in a file of its own for each platform.
#ifndef KOCH_SRC_PROCESS_START_H
#define KOCH_SRC_PROCESS_START_H

namespace process_start {

// Called first in main, before anything opens a file or a window.
void prepare();

} // namespace process_start

#endif
