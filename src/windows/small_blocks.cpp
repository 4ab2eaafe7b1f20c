// The free lists of Windows threads, without the toolchain's C++ thread_local, which is emulated
// there: a lookup under a lock for every access, costing more than the C library's allocator.
// A small table holds the lists of the first threads that keep blocks, each row owned by one
// thread. A thread finds its row in a thread-local slot that it reads straight from its own
// information block (the TEB's TlsSlots): two loads, no call, and the thread's last error left
// alone (TlsGetValue would clear it). A fiber-local slot, set once a row is taken, gives the row
// back when its thread ends. Threads beyond the table's rows, and ending threads, take from and
// give back to the C library directly.
#include "small_blocks_lists.h"

#include <windows.h>
#include <winternl.h>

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

// The thread's row's lists, or nothing before it has taken a row and once it has given it back.
DWORD lists_slot() {
    static const DWORD index = TlsAlloc();
    return index;
}

// The slots an information block holds itself; an index beyond them (or none at all) leaves
// every thread without lists.
constexpr DWORD direct_slots = sizeof(TEB::TlsSlots) / sizeof(TEB::TlsSlots[0]);

// The slot's index plus one once it is made, 0 before: constant-initialised, so that a request
// reads it without the guard of the static above.
std::atomic<DWORD> made_slot{0};

lists* in_slot(DWORD index) {
    return static_cast<lists*>(NtCurrentTeb()->TlsSlots[index]);
}

[[gnu::noinline]] lists* own_lists_first_time() {
    const DWORD index = lists_slot();
    made_slot.store(index + 1, std::memory_order_release);
    return index < direct_slots ? in_slot(index) : nullptr;
}

inline lists* own_lists() {
    // Before the slot is made the index wraps around to beyond the direct slots.
    const DWORD index = made_slot.load(std::memory_order_acquire) - 1;
    return index < direct_slots ? in_slot(index) : own_lists_first_time();
}

// An ending thread keeps no blocks: marked in a thread-local slot when its row is given back,
// asked only by threads without a row.
DWORD ending_slot() {
    static const DWORD index = TlsAlloc();
    return index;
}

void WINAPI on_thread_end(void* value) {
    row* r = static_cast<row*>(value);
    TlsSetValue(ending_slot(), r);
    TlsSetValue(lists_slot(), nullptr);
    release(r->kept);
    r->owner.store(0, std::memory_order_release);
}

DWORD end_slot() {
    static const DWORD index = FlsAlloc(on_thread_end);
    return index;
}

bool ending() {
    const DWORD error = GetLastError();
    const bool is = TlsGetValue(ending_slot()) != nullptr;
    SetLastError(error);
    return is;
}

// The first block a thread keeps: a free row of the table, when there is one and the thread is
// not ending. Out of line, so that the requests that find their lists save no registers for it.
[[gnu::noinline]] lists* take_row() {
    if (lists_slot() >= direct_slots || ending())
        return nullptr;
    const DWORD error = GetLastError();
    const DWORD me = GetCurrentThreadId();
    for (row& r : table) {
        DWORD free_row = 0;
        if (r.owner.load(std::memory_order_relaxed) == 0 &&
            r.owner.compare_exchange_strong(free_row, me, std::memory_order_acquire)) {
            if (!FlsSetValue(end_slot(), &r) || !TlsSetValue(lists_slot(), &r.kept)) {
                // Nothing would give the row back when the thread ends.
                FlsSetValue(end_slot(), nullptr);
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

} // namespace

lists* taking() {
    return own_lists();
}

lists* keeping() {
    if (lists* l = own_lists())
        return l;
    return take_row();
}

} // namespace small_blocks
