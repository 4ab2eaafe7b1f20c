#include "process_end.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// A handful are registered, once each, at the start; a full table drops the rest.
constexpr int max_handlers = 8;
std::atomic<void (*)()> g_handlers[max_handlers];
std::atomic<int> g_count{0};

} // namespace

void process_end::at_quick(void (*handler)()) {
    const int slot = g_count.fetch_add(1);
    if (slot < max_handlers)
        g_handlers[slot] = handler;
}

void process_end::quick(int status) {
    std::fflush(nullptr);
    for (int i = std::min(g_count.load(), max_handlers) - 1; i >= 0; --i)
        if (void (*handler)() = g_handlers[i].load())
            handler();
    std::fflush(nullptr);
    std::_Exit(status);
}
