#include "heap_in_use.h"

#include <malloc.h>

// The C runtime's heap walked block by block.
std::size_t heap::in_use() {
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    return used;
}
