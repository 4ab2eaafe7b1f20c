/*
 * Adds the process's kernel and user time, or gives 0 when the query fails.
 */
#include "cpu_seconds.h"

#include <windows.h>

double cpu::seconds() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& t) {
        // Widened first, since shifting a 32-bit value by 32 is undefined.
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 100e-9; // in units of 100 ns
}
