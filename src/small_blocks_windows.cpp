// The free lists in a slot of Windows' own thread-local storage: the toolchain's C++
// thread_local is emulated there, a lookup under a lock for every access, which costs more than
// the C library's allocator. A fiber-local slot of the same lists gives them back when the
// thread ends.
#include "small_blocks_lists.h"

#include <windows.h>

#include <cstdlib>

namespace small_blocks {

namespace {

// What the slot of an ending thread holds: lists that stay empty, so that its requests take
// nothing and its blocks go straight back to the C library.
lists ending{};

void WINAPI on_thread_end(void* value);

DWORD slot() {
    static const DWORD index = TlsAlloc();
    return index;
}

DWORD end_slot() {
    static const DWORD index = FlsAlloc(on_thread_end);
    return index;
}

void WINAPI on_thread_end(void* value) {
    lists* l = static_cast<lists*>(value);
    TlsSetValue(slot(), &ending);
    release(*l);
    std::free(l);
}

// The slot's value; TlsGetValue clears the thread's last error, which whoever allocates between
// a failed call and asking why must still find.
lists* in_slot() {
    const DWORD error = GetLastError();
    void* value = TlsGetValue(slot());
    SetLastError(error);
    return static_cast<lists*>(value);
}

} // namespace

lists* taking() {
    return in_slot();
}

lists* keeping() {
    lists* l = in_slot();
    if (l == &ending)
        return nullptr;
    if (l != nullptr)
        return l;
    // The first block the thread keeps: its lists, from the C library like the blocks.
    const DWORD error = GetLastError();
    l = static_cast<lists*>(std::calloc(1, sizeof(lists)));
    if (l != nullptr && !(TlsSetValue(slot(), l) && FlsSetValue(end_slot(), l))) {
        TlsSetValue(slot(), nullptr);
        std::free(l);
        l = nullptr;
    }
    SetLastError(error);
    return l;
}

} // namespace small_blocks
