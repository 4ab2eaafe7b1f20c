#!/usr/bin/env bash
# Runs random whole sessions of the program and checks that each ends as documented, on every
# platform: the Linux builds (optimised, AddressSanitizer+UBSan and ThreadSanitizer) on private Xvfb
# servers with and without a window manager, koch.exe under wine, and the page in headless
# Chromium. Prints each platform's table of endings and, for every failing session, its seed and
# the command that replays it; exits 1 if any session failed.
#   scripts/soak.sh [N] [--seed S] [--platform linux|wine|web|all] [--built]
#   scripts/soak.sh --seeds S1,S2,... --platform linux|wine [--built]
# N sessions on Linux (1,000 unless given); with all (the default) N / 4 more under wine and as
# many in the page (at least one each), the three side by side. On each platform session k has
# seed S + k (S from the clock unless given), so `scripts/soak.sh 1 --seed S+k --platform P`
# replays it step by step; --seeds plays the sessions of those seeds. --built runs the builds as
# they are, without configuring or building them first: the test command has just made them, and
# its release checks may be working in the same folders. KOCH_SOAK_JOBS Linux
# sessions run at a time (3 unless set); wine's and the page's run one at a time, each platform
# on a display or browser of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

sessions=1000
seed=$(date +%s)
platform=all
seeds=""
built=no
while [ $# -gt 0 ]; do
    case "$1" in
    --seed | --platform | --seeds)
        [ $# -ge 2 ] || { echo "soak.sh: $1 needs a value" >&2; exit 2; }
        case "$1" in
        --seed) seed=$2 ;;
        --platform) platform=$2 ;;
        --seeds) seeds=$2 ;;
        esac
        shift 2
        ;;
    --built)
        built=yes
        shift
        ;;
    [0-9]*)
        sessions=$1
        shift
        ;;
    *)
        echo "usage: scripts/soak.sh [N] [--seed S] [--platform linux|wine|web|all] [--built]" >&2
        echo "       scripts/soak.sh --seeds S1,S2,... --platform linux|wine [--built]" >&2
        exit 2
        ;;
    esac
done
case "$platform" in
linux | wine | web) others=$sessions ;;
all) others=$(((sessions + 3) / 4)) ;;
*)
    echo "soak.sh: --platform is linux, wine, web or all" >&2
    exit 2
    ;;
esac
on() { [ "$platform" = all ] || [ "$platform" = "$1" ]; }
if [ -n "$seeds" ] && [ "$platform" != linux ] && [ "$platform" != wine ]; then
    echo "soak.sh: --seeds is for --platform linux or wine" >&2
    exit 2
fi
# The sessions that koch_soak plays on each platform: so many from the seed, or the seeds given.
if [ -n "$seeds" ]; then
    linux_sessions=(--seeds "$seeds")
    wine_sessions=(--seeds "$seeds")
    linux_told="the sessions of seeds $seeds"
    wine_told=$linux_told
else
    linux_sessions=(--sessions "$sessions" --seed "$seed")
    wine_sessions=(--sessions "$others" --seed "$seed")
    linux_told="$sessions sessions from seed $seed"
    wine_told="$others sessions from seed $seed"
fi

bash scripts/setup.sh test
jobs=$(nproc)
build_quietly() { # preset, target...
    local preset=$1 targets=()
    shift
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs" "${targets[@]}" >/dev/null
}
# The test command's presets and configurations, so that neither rebuilds the other's.
build_all() {
    echo "soak: building what the sessions run"
    build_quietly optimised koch_soak koch_web_expected
    if on linux; then
        build_quietly optimised koch
        build_quietly asan koch
        build_quietly tsan koch
    fi
    if on wine; then bash scripts/windows.sh tests >/dev/null; fi
    if on web; then bash scripts/web.sh tests >/dev/null; fi
}
[ "$built" = yes ] || build_all

logs=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$logs"' EXIT

run_linux() {
    echo "soak: $linux_told on Linux"
    build-optimised/tests/soak/koch_soak "${linux_sessions[@]}" \
        --jobs "${KOCH_SOAK_JOBS:-3}" --release "$PWD/build-optimised/koch" \
        --asan "$PWD/build-asan/koch" --tsan "$PWD/build-tsan/koch"
}

# On an X server of its own, as large as the Windows stage's, with wine's session started on it.
run_wine() (
    echo "soak: $wine_told of koch.exe under wine"
    source scripts/xvfb.sh
    source scripts/wine.sh
    start_private_xvfb 1920x1480x24 && start_private_wine || exit 1
    trap 'stop_private_wine; kill "$xvfb_pid" 2>/dev/null || true' EXIT
    build-optimised/tests/soak/koch_soak "${wine_sessions[@]}" --platform wine \
        --wine-loader "$(wine_loader)" --windows-exe "$PWD/build-windows/koch.exe" \
        --wine-display "$DISPLAY" --jobs 1
)

run_web() {
    echo "soak: $others sessions of the page from seed $seed"
    /usr/bin/python3 tests/soak/web_soak.py --page build-web/koch.html \
        --expected build-optimised/tests/e2e/web/koch_web_expected --sessions "$others" \
        --seed "$seed"
}

# Side by side, each platform's report printed whole once it is done.
names=()
for name in linux wine web; do
    on "$name" || continue
    "run_$name" >"$logs/$name" 2>&1 &
    pids+=($!)
    names+=("$name")
done
status=0
for i in "${!names[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$logs/${names[$i]}"
done
[ $status -eq 0 ] && echo "soak: every session ended as documented" || echo "soak: some sessions FAILED"
exit $status
