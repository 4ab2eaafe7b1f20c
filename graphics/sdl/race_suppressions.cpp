// Races that ThreadSanitizer is not to report, built into the programs of the ThreadSanitizer
// build that link the window, so that they run by hand as they do under the tests. The runtime
// reads these before any suppressions file named in TSAN_OPTIONS.

// Mesa's software OpenGL driver, which SDL's renderer uses on a screen whose window surface SDL
// cannot take, synchronises its own threads in ways that ThreadSanitizer does not see from an
// uninstrumented library: the reports name only the driver's frames, never a memory access of ours.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\n";
}
