// The free lists of the calling thread, found by the platform (posix/ or windows/small_blocks.cpp,
// one of which is built) in the fastest way it has. The lists belong to small_blocks.cpp; the
// platform only finds them and, when a thread ends, hands their blocks back.
#ifndef KOCH_SMALL_BLOCKS_LISTS_H
#define KOCH_SMALL_BLOCKS_LISTS_H

#include <cstddef>

namespace small_blocks {

// Requests are rounded up to whole granules; blocks of up to `classes` granules are kept.
constexpr std::size_t granule = 32;
constexpr std::size_t classes = 8;

struct block {
    block* next;
};

struct lists {
    block* heads[classes];
};

// The lists a request of the thread takes a block from, or nullptr when the thread has none.
// Called on every request, so it must cost no more than a few instructions.
lists* taking();
// The lists a block freed by the thread goes on: made, and set to be given back when the
// thread ends, by the first block kept; nullptr once the thread is ending, when blocks go
// straight back to the C library.
lists* keeping();

// Gives every block on `l` back to the C library.
void release(lists& l);

} // namespace small_blocks

#endif
