// Blocks that a thread gives back stay on its lists while it runs, still in use as the C library
// counts them, and go back to the C library when it ends: made here, given back on a thread that
// then ends, they no longer count as in use.
#include "heap_in_use.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <thread>
#include <vector>

namespace {

// The bytes that the C library still counts in use after `count` blocks of `size` bytes were
// made and given back on the calling thread, beyond those in use before.
std::size_t kept_after_giving_back(std::size_t count, std::size_t size) {
    std::vector<void*> blocks;
    blocks.reserve(count);
    const std::size_t before = heap::in_use();
    for (std::size_t i = 0; i < count; ++i)
        blocks.push_back(::operator new(size));
    for (void* p : blocks)
        ::operator delete(p, size);
    const std::size_t after = heap::in_use();
    return after > before ? after - before : 0;
}

// A thread that finds no lists of its own hands every block straight back to the C library.
TEST(small_blocks, a_running_thread_keeps_the_blocks_it_gives_back) {
    constexpr std::size_t count = 20000, size = 200;
    EXPECT_GE(kept_after_giving_back(count, size), count * size) << "on the test's thread";
    std::size_t kept_there = 0;
    std::thread([&] { kept_there = kept_after_giving_back(count, size); }).join();
    EXPECT_GE(kept_there, count * size) << "on a thread of its own";
}

// The walk's vectors are freed by the standard library, whose deallocation reaches the sized
// operator delete only where the compiler uses sized deallocation (clang does not unless told):
// otherwise every vector it frees goes back to the C library and every new one comes from it.
TEST(small_blocks, vectors_that_the_library_frees_are_kept) {
    constexpr std::size_t count = 20000, doubles = 25;
    std::vector<std::vector<double>> held(count);
    for (std::vector<double>& v : held)
        v.resize(doubles);
    const std::size_t made = heap::in_use();
    for (std::vector<double>& v : held)
        std::vector<double>().swap(v);
    const std::size_t after = heap::in_use();
    EXPECT_GE(after, made) << "in use with the vectors " << made << ", after freeing them "
                           << after;
}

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
