#!/usr/bin/env bash
# The drawing thread's CPU time of the Windows build against the Linux build's, on this machine:
# the same curve (the typical run's, depth 13) drawn by the same drawing path built both ways
# (bench/drawing_cpu.cpp), the Windows one under wine, in turns. Prints the median and the best
# of each and their ratios, with the machine's load; exits non-zero if either cannot run or the
# two pages differ.
#   scripts/bench_windows.sh [--quick] [--turns N]
set -euo pipefail
cd "$(dirname "$0")/.."
depth=13 rounds=15
while [ $# -gt 0 ]; do
    case $1 in
    --quick) rounds=3 ;;
    --turns)
        [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || {
            echo "--turns needs a whole number of turns" >&2
            exit 2
        }
        rounds=$2
        shift
        ;;
    *)
        echo "usage: scripts/bench_windows.sh [--quick] [--turns N]" >&2
        exit 2
        ;;
    esac
    shift
done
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
# moment of the machine hits both alike. The median is the figure to compare on a shared
# machine, where the best is one lucky draw; the Windows clock counts in steps of 10 ms.
best() { sort -n | head -1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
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
linux_median=$(printf '%s\n' "${linux_times[@]}" | median)
windows_median=$(printf '%s\n' "${windows_times[@]}" | median)
distinct_pages=$(printf '%s\n' "${pages[@]}" | sort -u)

echo "drawing thread CPU, depth $depth, $rounds turns of two draws each (seconds)," \
    "load $load_before before and $(cut -d' ' -f1-3 /proc/loadavg) after"
echo "  Linux:            ${linux_times[*]}"
echo "  Windows (wine):   ${windows_times[*]}"
awk -v l="$linux_median" -v w="$windows_median" 'BEGIN {
    r = w / l
    printf "  median: Linux %.3f s, Windows %.3f s, Windows / Linux %.3f (target at most 1.15: %s)\n",
        l, w, r, r <= 1.15 ? "met" : "MISSED"
}'
awk -v l="$linux" -v w="$windows" 'BEGIN {
    printf "  best:   Linux %.3f s, Windows %.3f s, Windows / Linux %.3f\n", l, w, w / l
}'
if [ "$(wc -l <<<"$distinct_pages")" -ne 1 ]; then
    echo "the two builds drew different pages:" $distinct_pages >&2
    exit 1
fi
echo "  both drew the same page ($distinct_pages)"
