// Per-thread free lists for small blocks behind the global operator new and delete. The walk
// allocates one vector of pieces per division and frees it when the division's pieces have been
// walked, over a million times for a deep curve; taking a block off a list of this thread and
// putting it back costs a few instructions, where the C library's allocator costs tens.
// Every block still comes from malloc and can always be given back with free, so an unsized
// delete, or a block freed on another thread than the one that made it, needs no bookkeeping.
// How a thread finds its lists is the platform's (small_blocks_lists.h): no emulated
// thread-local storage, whose every access costs more than the C library's allocator.
#include "small_blocks_lists.h"

#include <cstdlib>
#include <new>

namespace small_blocks {

namespace {

void* allocate(std::size_t size) {
    while (true) {
        if (void* p = std::malloc(size))
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// The class of a request of `size` bytes, or `classes` and above when it is not kept; a size
// of 0 wraps around to a large value and is not kept either.
inline std::size_t class_of(std::size_t size) {
    return (size - 1) / granule;
}

// A request that no list serves, of class c. Out of line, so that the requests a list serves
// save no registers for it.
[[gnu::noinline]] void* allocate_new(std::size_t size, std::size_t c) {
    if (c >= classes)
        return allocate(size == 0 ? 1 : size);
    // Every block of a class has the class's full size, whichever request made it.
    return allocate((c + 1) * granule);
}

} // namespace

void release(lists& l) {
    for (block*& head : l.heads)
        while (head != nullptr) {
            block* b = head;
            head = b->next;
            std::free(b);
        }
}

} // namespace small_blocks

void* operator new(std::size_t size) {
    using namespace small_blocks;
    const std::size_t c = class_of(size);
    if (c < classes)
        if (lists* l = taking())
            if (block* b = l->heads[c]) {
                l->heads[c] = b->next;
                return b;
            }
    return allocate_new(size, c);
}

void operator delete(void* p, std::size_t size) noexcept {
    using namespace small_blocks;
    const std::size_t c = class_of(size);
    lists* l = c < classes && p != nullptr ? keeping() : nullptr;
    if (l == nullptr) {
        std::free(p);
        return;
    }
    block* b = static_cast<block*>(p);
    b->next = l->heads[c];
    l->heads[c] = b;
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
