/*
 * Reads the CPU clock that counts all the process's threads, in seconds.
 */
#include "cpu_seconds.h"

#include <time.h>

double cpu::seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
