// The bytes that the C library's allocator has handed out and not had back, as the platform's
// C library counts them (heap_in_use_glibc.cpp or heap_in_use_windows.cpp).
#ifndef KOCH_TESTS_PROGRAM_HEAP_IN_USE_H
#define KOCH_TESTS_PROGRAM_HEAP_IN_USE_H

#include <cstddef>

namespace heap {

std::size_t in_use();

} // namespace heap

#endif
