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
build_quietly() { # dir, target..., -- cmake arguments...
    local dir=$1 targets=()
    shift
    while [ "$1" != -- ]; do targets+=(--target "$1"); shift; done
    shift
    cmake -S . -B "$dir" -DKOCH_TESTS=ON -DKOCH_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" "${targets[@]}" >/dev/null
}
# The same configurations as the test command's, so that neither rebuilds the other's.
echo "soak: building the release and sanitizer builds"
build_quietly build koch koch_soak -- -DCMAKE_BUILD_TYPE=Release
build_quietly build-asan koch -- -DCMAKE_BUILD_TYPE=Debug -DKOCH_SANITIZE=address
build_quietly build-tsan koch -- -DCMAKE_BUILD_TYPE=Debug -DKOCH_SANITIZE=thread

echo "soak: $sessions sessions from seed $seed"
exec build/tests/soak/koch_soak --sessions "$sessions" --seed "$seed" --jobs "${KOCH_SOAK_JOBS:-3}" \
    --release "$PWD/build/koch" --asan "$PWD/build-asan/koch" --tsan "$PWD/build-tsan/koch"
