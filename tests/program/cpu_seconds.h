// The CPU time that the process has had, as the platform counts it (cpu_seconds_posix.cpp or
// cpu_seconds_windows.cpp): a clock that other work on a busy machine does not move.
#ifndef KOCH_TESTS_PROGRAM_CPU_SECONDS_H
#define KOCH_TESTS_PROGRAM_CPU_SECONDS_H

namespace cpu {

double seconds();

} // namespace cpu

#endif
