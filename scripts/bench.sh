#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them.
# The drawing benchmark: ns per drawn piece at depths 8, 10 and 11 for the program's path, a
# plain reference, the raster alone and cairo, the ratios, the page check and the peak memory of
# a depth-11 draw. The window benchmark, on a private Xvfb so that its clicks never reach a
# desktop: the CPU share of a loop waiting on ismouseclick, the time until a click is seen, a
# depth-11 draw with the window open against page-only, and its peak memory, and depth-12 and
# depth-13 draws in a 5120 x 3840 window against 640 x 480 with their peak memory.
# `--quick` runs both with few repetitions. Exits non-zero if the pages differ or a benchmark
# cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target koch_bench koch_window_bench >/dev/null

status=0
./build-bench/koch_bench "$@" || status=$?
echo

source scripts/xvfb.sh
# A screen that holds the largest window, 5120 x 3840, whole.
start_private_xvfb 5120x3840x24
./build-bench/koch_window_bench "$@" || status=$?
exit "$status"
