#!/usr/bin/env bash
# Runs the engine fuzzer for a bounded time from the committed seed corpus:
#   scripts/fuzz.sh [seconds]      (default 60; builds in build-fuzz with clang)
# New inputs go to a scratch directory, so the committed corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOCH_FUZZ=ON \
    -DKOCH_TESTS=OFF >/dev/null
cmake --build build-fuzz --target engine_fuzz -j"$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p fuzz-artifacts
build-fuzz/tests/fuzz/engine_fuzz -max_total_time="$seconds" -seed=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix=fuzz-artifacts/ -print_final_stats=1 \
    "$scratch" tests/fuzz/corpus 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==|SUMMARY|engine invariant)' || true
test "${PIPESTATUS[0]}" -eq 0
