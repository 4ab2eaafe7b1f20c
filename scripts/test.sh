#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the plain build, the Windows build under wine,
# the suite again under AddressSanitizer with UndefinedBehaviorSanitizer, the threaded and window
# tests under ThreadSanitizer, and a short fuzzing run of the engine. Then it builds, without
# running, the two configurations that nothing else builds: the headless-only one and the
# benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)
# The window tests move the pointer and type keys through the X server, so they always get a
# private Xvfb rather than a desktop's display, and they run one at a time.
source scripts/xvfb.sh
start_private_xvfb

configure_and_build() { # dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DKOCH_TESTS=ON -DKOCH_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" >/dev/null
}

# Tests are selected by their labels, covers-<part> and needs-<none|threads|x|console>. Those
# that need the X server share its pointer and focus, so they run one at a time.
run_suite() { # dir, ctest arguments...
    local dir=$1
    shift
    (cd "$dir" && ctest --output-on-failure -j"$jobs" -LE needs-x "$@" &&
        ctest --output-on-failure -L needs-x "$@")
}

status=0
stage_start=$SECONDS
stage_done() { echo "-- $1 took $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }

echo "== plain build"
# Without the Windows build's end-to-end tests, which the Windows stage adds to this build.
configure_and_build build -DCMAKE_BUILD_TYPE=Release -DKOCH_WINDOWS_EXE=
run_suite build || status=1
stage_done "plain build and suite"

echo "== Windows build under wine"
# koch.exe and the unit tests that need no X server, cross-built and run under wine; then the
# end-to-end tests, built on Linux, driving koch.exe under wine on the private Xvfb.
source scripts/wine.sh
windows_stage() {
    bash scripts/windows.sh tests &&
        start_private_wine &&
        (cd build-windows && ctest --output-on-failure -j"$jobs") &&
        configure_and_build build -DKOCH_WINDOWS_EXE="$PWD/build-windows/koch.exe" \
            -DKOCH_WINE="$(wine_loader)" &&
        (cd build && ctest --output-on-failure -L needs-wine)
}
windows_stage || status=1
stop_private_wine
stage_done "Windows build and suite under wine"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKOCH_SANITIZE=address
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan || status=1
stage_done "AddressSanitizer build and suite"

echo "== ThreadSanitizer (threaded and window tests)"
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DKOCH_SANITIZE=thread
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    ctest --output-on-failure -L 'needs-threads|needs-x') || status=1
stage_done "ThreadSanitizer build and suite"

echo "== soak (a short run of random whole sessions)"
# Whole sessions of the release and both sanitizer builds from a fixed seed, each on a private
# Xvfb with or without a window manager, each ending checked against the documented one.
bash scripts/soak.sh "${KOCH_SOAK_SESSIONS:-40}" --seed 340 || status=1
stage_done "soak"

echo "== fuzzing the engine (bounded run)"
bash scripts/fuzz.sh "${KOCH_FUZZ_SECONDS:-60}" || status=1
stage_done "fuzzing"

# Built at -O0 without debug information, which compiles fastest: what is checked here is that
# they still build.
echo "== headless-only and benchmark configurations (built, not run)"
quick_build=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0)
configure_and_build build-headless "${quick_build[@]}" -DKOCH_HEADLESS_ONLY=ON || status=1
configure_and_build build-bench-check "${quick_build[@]}" -DKOCH_TESTS=OFF -DKOCH_BENCH=ON ||
    status=1
stage_done "headless-only and benchmark builds"

[ $status -eq 0 ] && echo "all test runs passed" || echo "some test runs FAILED"
exit $status
