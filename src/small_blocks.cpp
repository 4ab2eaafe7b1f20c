// Per-thread free lists for small blocks behind the global operator new and delete. The walk
// allocates one vector of pieces per division and frees it when the division's pieces have been
// walked, over a million times for a deep curve; taking a block off a list of this thread and
// putting it back costs a few instructions, where the C library's allocator costs tens.
// Every block still comes from malloc and can always be given back with free, so an unsized
// delete, or a block freed on another thread than the one that made it, needs no bookkeeping.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace small_blocks {

namespace {

// Requests are rounded up to whole granules; blocks of up to `classes` granules are kept.
constexpr std::size_t granule = 32;
constexpr std::size_t classes = 8;
struct block {
    block* next;
};

// What becomes of the blocks that a thread frees.
enum class keeping : unsigned char {
    not_yet, // nothing kept so far, nothing to give back when the thread ends
    kept,    // kept on the thread's lists, given back when it ends
    over     // the thread is ending: blocks go straight back to the C library
};

// Constant-initialised, so reaching them costs no initialisation check. A list holds at most
// as many blocks as the thread had in use at once.
thread_local block* lists[classes];
thread_local keeping state = keeping::not_yet;

struct releaser {
    ~releaser() {
        state = keeping::over;
        for (block*& head : lists)
            while (head != nullptr) {
                block* b = head;
                head = b->next;
                std::free(b);
            }
    }
};

void track() {
    static thread_local releaser at_thread_exit;
    (void)at_thread_exit;
    state = keeping::kept;
}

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

} // namespace

} // namespace small_blocks

void* operator new(std::size_t size) {
    using namespace small_blocks;
    const std::size_t c = class_of(size);
    if (c >= classes)
        return allocate(size == 0 ? 1 : size);
    if (block* b = lists[c]) {
        lists[c] = b->next;
        return b;
    }
    // Every block of a class has the class's full size, whichever request made it.
    return allocate((c + 1) * granule);
}

void operator delete(void* p, std::size_t size) noexcept {
    using namespace small_blocks;
    if (p == nullptr)
        return;
    const std::size_t c = class_of(size);
    if (c >= classes || state != keeping::kept) {
        if (c >= classes || state == keeping::over) {
            std::free(p);
            return;
        }
        track();
    }
    block* b = static_cast<block*>(p);
    b->next = lists[c];
    lists[c] = b;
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
