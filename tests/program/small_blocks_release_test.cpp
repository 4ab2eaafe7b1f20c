// Blocks kept by a thread go back to the C library when it ends: made here, given back on a
// thread that then ends, they no longer count as in use.
#include "heap_in_use.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <thread>
#include <vector>

namespace {

TEST(small_blocks, a_thread_that_ends_gives_its_blocks_back) {
    constexpr std::size_t count = 20000, size = 200;
    std::vector<void*> blocks;
    blocks.reserve(count);
    const std::size_t before = heap::in_use();
    for (std::size_t i = 0; i < count; ++i)
        blocks.push_back(::operator new(size));
    std::thread([&] {
        for (void* p : blocks)
            ::operator delete(p, size);
    }).join();
    const std::size_t after = heap::in_use();
    EXPECT_LT(after, before + count * size / 10)
        << "in use before " << before << ", after " << after;
}

} // namespace
