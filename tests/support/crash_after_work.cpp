// A Windows program that does its work and then crashes, as a test program would that crashed
// on its way out after its cases had passed.
#include <windows.h>

#include <cstdio>

int main() {
    std::puts("work done");
    std::fflush(stdout);
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}
