// The free lists of Windows threads, without the toolchain's C++ thread_local, which is emulated
// there: a lookup under a lock for every access, costing more than the C library's allocator.
// A small table holds the lists of the first threads that keep blocks, each row owned by one
// thread and found by its id, which the thread reads from its own information block without
// touching its last error (reading a thread-local slot would clear it). A fiber-local slot,
// set once a row is taken, gives the row back when its thread ends. Threads beyond the table's
// rows, and ending threads, take from and give back to the C library directly.
#include "small_blocks_lists.h"

#include <windows.h>

#include <atomic>

namespace small_blocks {

namespace {

struct row {
    std::atomic<DWORD> owner{0}; // 0: free; thread ids are never 0
    lists kept{};
};

// The program runs its drawing thread and a window thread; the rest is room for the libraries'.
constexpr int rows = 8;
row table[rows];

// An ending thread keeps no blocks: marked in a thread-local slot when its row is given back,
// asked only by threads without a row.
DWORD ending_slot() {
    static const DWORD index = TlsAlloc();
    return index;
}

void WINAPI on_thread_end(void* value) {
    row* r = static_cast<row*>(value);
    TlsSetValue(ending_slot(), r);
    release(r->kept);
    r->owner.store(0, std::memory_order_release);
}

DWORD end_slot() {
    static const DWORD index = FlsAlloc(on_thread_end);
    return index;
}

row* own_row(DWORD me) {
    for (row& r : table)
        if (r.owner.load(std::memory_order_relaxed) == me)
            return &r;
    return nullptr;
}

bool ending() {
    const DWORD error = GetLastError();
    const bool is = TlsGetValue(ending_slot()) != nullptr;
    SetLastError(error);
    return is;
}

} // namespace

lists* taking() {
    row* r = own_row(GetCurrentThreadId());
    return r != nullptr ? &r->kept : nullptr;
}

lists* keeping() {
    const DWORD me = GetCurrentThreadId();
    if (row* r = own_row(me))
        return &r->kept;
    if (ending())
        return nullptr;
    const DWORD error = GetLastError();
    for (row& r : table) {
        DWORD free_row = 0;
        if (r.owner.load(std::memory_order_relaxed) == 0 &&
            r.owner.compare_exchange_strong(free_row, me, std::memory_order_acquire)) {
            if (!FlsSetValue(end_slot(), &r)) {
                // Nothing would give the row back when the thread ends.
                r.owner.store(0, std::memory_order_release);
                break;
            }
            SetLastError(error);
            return &r.kept;
        }
    }
    SetLastError(error);
    return nullptr;
}

} // namespace small_blocks
