#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them.
# The drawing benchmark: ns per drawn piece at depths 8, 10 and 11 for the program's path, a
# plain reference, the raster alone and cairo, the ratios, the page check and the peak memory of
# a depth-11 draw. The window benchmark, on a private Xvfb so that its clicks never reach a
# desktop: the CPU share of a loop waiting on ismouseclick, the time until a click is seen, a
# depth-11 draw with the window open against page-only, and its peak memory, and depth-12 and
# depth-13 draws in a 5120 x 3840 window against 640 x 480 with their peak memory. Between them,
# the same draws natively and in headless Chromium. Then the Windows build's drawing path against
# the Linux build's, side by side under wine (scripts/bench_windows.sh). `--quick` runs them with
# few repetitions. Exits non-zero if the pages differ or a benchmark cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target koch_bench koch_window_bench >/dev/null

status=0
./build-bench/koch_bench "$@" || status=$?
echo

# The same draws natively and in headless Chromium from disk (bench/browser/): the browser's
# draw time against the native one at depths 10, 12 and 13 from one run, the shipped page's too,
# and whether their pages agree. The browser's side is built with emscripten from the same CMake project; emcc needs
# Debian's node modules where another node comes first on the PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --build build-bench -j"$(nproc)" --target koch_draw_timing >/dev/null
emcmake cmake -S . -B build-bench-web -DCMAKE_BUILD_TYPE=Release -DKOCH_HEADLESS_ONLY=ON \
    -DKOCH_BENCH=ON -DKOCH_TESTS=OFF >/dev/null
cmake --build build-bench-web -j"$(nproc)" --target koch_draw_timing >/dev/null
# The page that ships, driven through the typical run, is timed in the same run.
bash scripts/web.sh >/dev/null
/usr/bin/python3 bench/browser/compare_draws.py build-bench/koch_draw_timing \
    build-bench-web/koch_draw_timing.html build-web/koch.html || status=$?
echo

source scripts/xvfb.sh
# A screen that holds the largest window, 5120 x 3840, whole.
start_private_xvfb 5120x3840x24
./build-bench/koch_window_bench "$@" || status=$?
echo

# The Windows build's drawing thread against the Linux build's, under wine.
bash scripts/bench_windows.sh "$@" || status=$?
exit "$status"
