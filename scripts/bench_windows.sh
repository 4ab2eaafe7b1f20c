#!/usr/bin/env bash
# The drawing thread's CPU time of the Windows build against the Linux build's, on this machine:
# the same curve (the typical run's, depth 13) drawn by the same drawing path built both ways
# (bench/drawing_cpu.cpp), the Windows one under wine, in turns, best of each. Prints both and
# their ratio; exits non-zero if either cannot run or the two pages differ.
#   scripts/bench_windows.sh [--quick]
set -euo pipefail
cd "$(dirname "$0")/.."
depth=13 rounds=5
[ "${1:-}" != --quick ] || rounds=2
bash scripts/setup.sh bench
bash scripts/setup.sh windows-test

echo "Building the drawing path for Linux and for Windows"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKOCH_BENCH=ON -DKOCH_TESTS=OFF >/dev/null
cmake --build build-bench -j3 --target koch_drawing_cpu >/dev/null
# Headless: the Windows side draws into a page in memory, as the Linux side does, so it needs
# neither SDL nor a display.
cmake -S . -B build-windows-bench -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKOCH_HEADLESS_ONLY=ON -DKOCH_BENCH=ON -DKOCH_TESTS=OFF >/dev/null
cmake --build build-windows-bench -j3 --target koch_drawing_cpu >/dev/null

source scripts/wine.sh
loader=$(wine_loader)
mkdir -p build-windows
start_private_wine
trap stop_private_wine EXIT

# One draw to warm up and two measured per process; the two builds take turns so that a busy
# moment of the machine hits both alike.
best() { sort -n | head -1; }
linux_times=() windows_times=() pages=()
for ((i = 0; i < rounds; i++)); do
    out=$(./build-bench/koch_drawing_cpu "$depth" 3)
    linux_times+=($(sed -n 2,3p <<<"$out"))
    pages+=("$(tail -1 <<<"$out")")
    out=$("$loader" build-windows-bench/koch_drawing_cpu.exe "$depth" 3 | tr -d '\r')
    windows_times+=($(sed -n 2,3p <<<"$out"))
    pages+=("$(tail -1 <<<"$out")")
done
linux=$(printf '%s\n' "${linux_times[@]}" | best)
windows=$(printf '%s\n' "${windows_times[@]}" | best)
distinct_pages=$(printf '%s\n' "${pages[@]}" | sort -u)

echo "drawing thread CPU, depth $depth, $rounds turns of two draws each (seconds)"
echo "  Linux:            ${linux_times[*]}"
echo "  Windows (wine):   ${windows_times[*]}"
awk -v l="$linux" -v w="$windows" 'BEGIN {
    r = w / l
    printf "  best: Linux %.3f s, Windows %.3f s, Windows / Linux %.3f (target at most 1.2: %s)\n",
        l, w, r, r <= 1.2 ? "met" : "MISSED"
}'
if [ "$(wc -l <<<"$distinct_pages")" -ne 1 ]; then
    echo "the two builds drew different pages:" $distinct_pages >&2
    exit 1
fi
echo "  both drew the same page ($distinct_pages)"
