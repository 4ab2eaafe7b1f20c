#!/usr/bin/env bash
# Runs the engine fuzzer for a bounded time from the committed seed corpus:
#   scripts/fuzz.sh [seconds]      (default 60; builds the fuzz preset, build-fuzz, with clang)
# New inputs go to a scratch directory, so the committed corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p fuzz-artifacts
log="$scratch/fuzz.log"
mkdir -p "$scratch/corpus"
# The fuzzer's status is the run's: a crash, a timeout, running out of memory or a failed
# invariant ends it non-zero. Its log is filtered only after it has ended.
fuzz_status=0
build-fuzz/tests/fuzz/engine_fuzz -max_total_time="$seconds" -seed=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix=fuzz-artifacts/ -print_final_stats=1 \
    "$scratch/corpus" tests/fuzz/corpus >"$log" 2>&1 || fuzz_status=$?
grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==|SUMMARY|engine invariant)' "$log" || true
if [ "$fuzz_status" -ne 0 ]; then
    echo "fuzzing FAILED (status $fuzz_status); the end of its log:" >&2
    tail -n 40 "$log" >&2
fi
exit "$fuzz_status"
