// The program's free lists behind the global operator new and delete: blocks handed out at once
// never overlap and hold their full size, whatever sizes they were made and given back at, and
// whichever thread gives them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <new>
#include <thread>
#include <vector>

namespace {

struct held {
    unsigned char* p;
    std::size_t size;
};

// Sizes around every granule boundary of the kept range, and beyond it.
std::vector<std::size_t> sizes() {
    std::vector<std::size_t> s;
    for (std::size_t n = 1; n <= 300; ++n)
        s.push_back(n);
    s.push_back(1000);
    return s;
}

std::vector<held> take(const std::vector<std::size_t>& of, int copies) {
    std::vector<held> blocks;
    for (int c = 0; c < copies; ++c)
        for (std::size_t n : of)
            blocks.push_back({static_cast<unsigned char*>(::operator new(n)), n});
    return blocks;
}

// Fills every block with its own byte, then checks them all, so that two blocks sharing memory
// or a block shorter than asked show as a changed byte.
void fill_and_check(const std::vector<held>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].p, static_cast<int>(i % 251), blocks[i].size);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].p) % alignof(std::max_align_t), 0u);
        for (std::size_t j = 0; j < blocks[i].size; ++j)
            ASSERT_EQ(blocks[i].p[j], i % 251)
                << "block " << i << " of " << blocks[i].size << " bytes, byte " << j;
    }
}

void give_back(const std::vector<held>& blocks) {
    for (const held& b : blocks)
        ::operator delete(b.p, b.size);
}

TEST(small_blocks, blocks_in_use_are_whole_and_apart) {
    const std::vector<std::size_t> all = sizes();
    const std::vector<held> first = take(all, 3);
    fill_and_check(first);
    give_back(first);
    // Taken again in the reverse order of sizes, so that kept blocks meet other requests of
    // their class.
    const std::vector<std::size_t> reversed(all.rbegin(), all.rend());
    const std::vector<held> again = take(reversed, 4);
    fill_and_check(again);
    give_back(again);
}

TEST(small_blocks, unsized_delete_and_empty_requests) {
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete (b, std::size_t{0});
    void* c = ::operator new(100, std::nothrow);
    ASSERT_NE(c, nullptr);
    std::memset(c, 1, 100);
    ::operator delete(c);
}

// Blocks made on one thread and given back on another are kept by the second; a thread that
// ends with blocks kept gives them back.
TEST(small_blocks, blocks_cross_threads) {
    const std::vector<std::size_t> all = sizes();
    std::vector<held> made = take(all, 2);
    std::thread other([&] {
        give_back(made);
        const std::vector<held> reused = take(all, 2);
        fill_and_check(reused);
        give_back(reused);
        made = take(all, 1);
    });
    other.join();
    fill_and_check(made);
    give_back(made);
}

// Whether blocks given back are handed out again for the next requests of their class, rather
// than each request taking new memory.
bool handed_out_again() {
    std::vector<void*> first, again;
    first.reserve(64);
    again.reserve(64);
    for (int i = 0; i < 64; ++i)
        first.push_back(::operator new(100));
    for (void* p : first)
        ::operator delete(p, 100);
    for (int i = 0; i < 64; ++i)
        again.push_back(::operator new(100));
    std::sort(first.begin(), first.end());
    std::sort(again.begin(), again.end());
    for (void* p : again)
        ::operator delete(p, 100);
    return first == again;
}

TEST(small_blocks, blocks_given_back_are_handed_out_again) {
    EXPECT_TRUE(handed_out_again());
}

// Threads that end leave their lists to those that come after, however many came before. The
// ended threads are joined only at the end, so that none of their ids is given to a later one.
TEST(small_blocks, threads_after_many_that_ended_keep_blocks_too) {
    constexpr int count = 40;
    std::vector<std::promise<bool>> kept(count);
    std::vector<std::thread> threads;
    int failed_at = -1;
    for (int i = 0; i < count && failed_at < 0; ++i) {
        std::future<bool> done = kept[i].get_future();
        threads.emplace_back([&kept, i] { kept[i].set_value(handed_out_again()); });
        if (!done.get())
            failed_at = i;
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failed_at, -1) << "the thread that kept no blocks";
}

} // namespace
