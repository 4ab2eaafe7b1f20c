#!/usr/bin/env bash
# Builds the drawing benchmark in release mode and runs it: ns per drawn piece at depths 8, 10
# and 11 for the program's path, a plain reference, the raster alone and cairo, the ratios, the
# page check and the peak memory of a depth-11 draw. Exits non-zero if the pages differ.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKOCH_BENCH=ON -DKOCH_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target koch_bench >/dev/null
./build-bench/koch_bench "$@"
