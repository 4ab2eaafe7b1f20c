#!/usr/bin/env bash
# Runs N random whole sessions of the program (1,000 unless given) on private Xvfb servers, with
# and without a window manager, in the release, AddressSanitizer+UBSan and ThreadSanitizer
# builds, and checks that each ends as documented. Prints a table of endings and, for every
# failing session, its seed and the command that replays it; exits 1 if any session failed.
#   scripts/soak.sh [N] [--seed S]
# Session k of a run has seed S + k (S from the clock unless given), so `scripts/soak.sh 1 --seed
# S+k` replays it step by step. KOCH_SOAK_JOBS sessions run at a time (3 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

sessions=1000
seed=$(date +%s)
while [ $# -gt 0 ]; do
    case "$1" in
    --seed)
        [ $# -ge 2 ] || { echo "soak.sh: --seed needs a value" >&2; exit 2; }
        seed=$2
        shift 2
        ;;
    [0-9]*)
        sessions=$1
        shift
        ;;
    *)
        echo "usage: scripts/soak.sh [N] [--seed S]" >&2
        exit 2
        ;;
    esac
done

bash scripts/setup.sh test
jobs=$(nproc)
build_quietly() { # preset, target...
    local preset=$1 targets=()
    shift
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs" "${targets[@]}" >/dev/null
}
# The test command's presets, so that neither rebuilds the other's.
echo "soak: building the release and sanitizer builds"
build_quietly release koch koch_soak
build_quietly asan koch
build_quietly tsan koch

echo "soak: $sessions sessions from seed $seed"
exec build-release/tests/soak/koch_soak --sessions "$sessions" --seed "$seed" \
    --jobs "${KOCH_SOAK_JOBS:-3}" --release "$PWD/build-release/koch" \
    --asan "$PWD/build-asan/koch" --tsan "$PWD/build-tsan/koch"
