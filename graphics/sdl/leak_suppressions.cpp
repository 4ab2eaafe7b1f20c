// What LeakSanitizer is not to report of the libraries that SDL loads, built into the programs of
// the AddressSanitizer build that link the window, so that they run by hand as they do under the
// tests. The runtime reads these before any suppressions file named in LSAN_OPTIONS.

// SDL's video start-up opens a D-Bus connection whose library keeps a buffer until process exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// Libraries stay loaded until the process ends. Mesa's software OpenGL driver, which SDL's
// renderer loads on a screen whose window surface SDL cannot take, is unloaded at the end while
// blocks that only its own data points at are still allocated: the leak check, which comes after,
// would report them with no library left to name them by.
extern "C" int dlclose(void*) {
    return 0;
}
