/*
 * Takes the figure from glibc's mallinfo2, whose fields are size_t wide.
 */
#include "heap_in_use.h"

#include <malloc.h>

std::size_t heap::in_use() {
    return mallinfo2().uordblks;
}
