#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, each configuration through its CMake preset in
# a build directory of its own (CMakePresets.json). The stages are the table below; with stage
# names as arguments only those run, with only the builds they need:
#   scripts/test.sh                 every stage
#   scripts/test.sh web release     the named stages
#   scripts/test.sh --list          the stages, one a line
#
# The builds run one after another in a background lane at low priority, while the foreground
# runs the suite of each stage as soon as its builds are there: the window tests mostly wait on
# their X servers, so a compile fills the cores that they leave idle.
set -euo pipefail
cd "$(dirname "$0")/.."

# --- the stages: name, the builds it waits for, how it runs, its title ---
# The lane builds, in the order of this table, each build that a chosen stage names. A stage runs
# in the foreground in the order of the table, or, marked "beside", starts in the background when
# the runner reaches it and is reported at the end. The lane keeps the cores busy as long as it
# builds, so the stages that mostly wait (on X servers, wine, browsers) come while it still has
# builds to make, and the run ends on work that fills the cores by itself: the soak, the release
# checks and the fuzzing minute side by side.
stage_table=(
    # First, as its build is the smallest: its window tests run one at a time, which leaves a
    # core to the lane.
    "tsan     | tsan                            | fg     | ThreadSanitizer (threaded and window tests)"
    "plain    | optimised                       | fg     | plain build and suite"
    "windows  | windows optimised               | fg     | Windows build under wine"
    "web      | web optimised                   | fg     | the page in Chromium, WebKit and Firefox"
    "asan     | asan                            | fg     | AddressSanitizer + UndefinedBehaviorSanitizer"
    "no-x11   | sdl-no-x11                      | fg     | SDL without X11 (the tests that need no window)"
    "headless | headless                        | fg     | headless-only configuration (built, not run)"
    # Beside the soak: the fuzzer keeps one core busy for its minute, and the release checks mostly
    # wait on apt-get, lintian and a private X server.
    "fuzzing  | fuzz                            | beside | fuzzing the engine (bounded run)"
    "release  | windows web optimised           | beside | release archives"
    "soak     | optimised asan tsan windows web | fg     | soak (a short run of random whole sessions)"
)

field() { # row, index (1-based): that field, trimmed
    awk -F'|' -v i="$2" '{ gsub(/^[ \t]+|[ \t]+$/, "", $i); print $i }' <<<"$1"
}
all_stages=()
for row in "${stage_table[@]}"; do all_stages+=("$(field "$row" 1)"); done

if [ "${1:-}" = --list ]; then
    printf '%s\n' "${all_stages[@]}"
    exit 0
fi
chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${all_stages[@]}")
for name in "${chosen[@]}"; do
    if ! printf '%s\n' "${all_stages[@]}" | grep -qx -- "$name"; then
        echo "usage: scripts/test.sh [STAGE...]   stages: ${all_stages[*]}" >&2
        exit 2
    fi
done
is_chosen() { printf '%s\n' "${chosen[@]}" | grep -qx -- "$1"; }

# Everything that any stage needs is installed before the first build is configured: a build
# finds its tools when it is configured (the plain build's tests of koch.exe need wine's loader),
# so nothing may arrive later in the lane.
for purpose in test windows-test web-test release; do
    bash scripts/setup.sh "$purpose"
done

jobs=$(nproc)
logs=$PWD/build-logs
rm -rf "$logs"
mkdir -p "$logs"

# The window tests move the pointer and type keys through the X server, so they always get a
# private Xvfb rather than a desktop's display, and never two on one server: each holds one of
# $jobs servers of its own (one file each in build-logs/displays) while it runs.
source scripts/xvfb.sh
start_private_xvfb
start_display_slots "$jobs" "$logs/displays"
source scripts/wine.sh

# --- the background lane's builds, one function each ---

build_preset() { # preset, extra cmake arguments...
    local preset=$1
    shift
    cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset" -j"$jobs" >/dev/null
}

# Built with clang at -O0 without debug information, which compiles fastest: what is checked of
# it is that it still builds (with a second compiler's warnings).
quick_build=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_CXX_COMPILER=clang++)
build_optimised() { build_preset optimised; }
build_asan() { build_preset asan; }
build_tsan() { build_preset tsan; }
# koch.exe and the unit tests that need no X server, cross-built.
build_windows() { bash scripts/windows.sh tests; }
# build-web/koch.html, with emscripten.
build_web() { bash scripts/web.sh tests; }
build_fuzz() { build_preset fuzz; }
build_headless() { build_preset headless "${quick_build[@]}"; }
# The SDL window without X11, as a system with another window system builds it.
build_sdl_no_x11() { build_preset sdl-no-x11 "${quick_build[@]}"; }

# The builds of the chosen stages, each once, in the table's order.
builds=()
for row in "${stage_table[@]}"; do
    is_chosen "$(field "$row" 1)" || continue
    for build in $(field "$row" 2); do
        printf '%s\n' "${builds[@]}" | grep -qx -- "$build" || builds+=("$build")
    done
done

# Each build's status and time land in build-logs/NAME.status and NAME.seconds, its output in
# NAME.log.
build_lane() {
    renice -n 10 "$BASHPID" >/dev/null
    local name start result
    for name in "${builds[@]}"; do
        start=$SECONDS
        result=0
        "build_${name//-/_}" >"$logs/$name.log" 2>&1 || result=$?
        echo $((SECONDS - start)) >"$logs/$name.seconds"
        echo "$result" >"$logs/$name.status"
    done
}
build_lane &
lane_pid=$!
beside_pids=()
trap 'kill "$lane_pid" "${beside_pids[@]}" 2>/dev/null || true; kill "$xvfb_pid" "${display_pids[@]}" 2>/dev/null || true' EXIT

# Waits for a build of the lane; fails, with the end of its output, when it failed or the lane
# ended without it.
built() { # name
    local name=$1
    while [ ! -f "$logs/$name.status" ]; do
        if ! kill -0 "$lane_pid" 2>/dev/null && [ ! -f "$logs/$name.status" ]; then
            echo "the build lane ended before building $name" >&2
            return 1
        fi
        sleep 1
    done
    echo "-- $name built in $(cat "$logs/$name.seconds") s (in the background)"
    if [ "$(cat "$logs/$name.status")" != 0 ]; then
        echo "building $name FAILED; the end of build-logs/$name.log:" >&2
        tail -n 40 "$logs/$name.log" >&2
        return 1
    fi
}

# Tests are selected by their labels, covers-<part> and
# needs-<none|threads|x|console|wine|browser|installed>:
# each configuration's test preset runs those that need no X server side by side, its -window
# preset the window tests, side by side too, each on a private server of its own (ThreadSanitizer's
# one at a time, below).
# The window tests side by side, each on a server of build-logs/displays.
run_window_tests() { # preset
    KOCH_DISPLAY_SLOTS=$logs/displays ctest --preset "$1" -j"$jobs"
}
run_suite() { # preset
    ctest --preset "$1" -j"$jobs"
    run_window_tests "$1-window"
}

# --- the stages, one function each, run with errexit: any failing step fails its stage ---

stage_plain() {
    run_suite optimised
}

stage_asan() {
    run_suite asan
}

stage_tsan() {
    ctest --preset tsan -j"$jobs"
    # One at a time on the one server: side by side, two of them (the window set back into the
    # screen's bounds, the whole dialogue at 30 bits) missed their waits on a loaded machine.
    ctest --preset tsan-window
}

# The unit tests of koch.exe under wine, then the plain build's end-to-end tests driving koch.exe
# under wine. All on an Xvfb of its own, larger than the other stages' one: the display-scale
# cases open windows of up to 1280 x 960 with their frames, and wine's session takes the
# display's size from the screen it starts on. Wine is started afresh between them: after the
# unit tests in a newly made prefix, koch.exe at times shows no window within the tests' wait.
stage_windows() {
    start_private_xvfb 1920x1480x24
    start_private_wine
    trap 'stop_private_wine; kill "$xvfb_pid" 2>/dev/null || true' EXIT
    ctest --preset windows -j"$jobs"
    stop_private_wine
    start_private_wine
    ctest --preset wine
}

# The page opened from disk in headless Chromium and WebKit, driven through their drivers, and in
# Firefox, driven with real input on this script's Xvfb, against the pages that the plain build's
# engine draws.
stage_web() {
    ctest --preset web
}

# Random whole sessions from a fixed seed, each ending checked against the documented one: the
# plain and both sanitizer builds, each on a private Xvfb with or without a window manager, and a
# quarter as many of koch.exe under wine and of the page in headless Chromium.
stage_soak() {
    bash scripts/soak.sh "${KOCH_SOAK_SESSIONS:-40}" --seed 340 --built
    # Sessions that once met a fault of the program, played every time: a press queued before a
    # resize and mapped through the size after it, under AddressSanitizer and ThreadSanitizer.
    bash scripts/soak.sh --seeds 5000415,7100088 --platform linux --built
}

stage_fuzzing() {
    bash scripts/fuzz.sh "${KOCH_FUZZ_SECONDS:-60}"
}

stage_headless() {
    :
}

stage_no_x11() {
    ctest --preset sdl-no-x11 -j"$jobs"
}

# dist/ made by scripts/release.sh and each archive checked; the Debian package is installed with
# apt-get, its program run (the version and the dialogue, by the plain build's end-to-end tests),
# and removed again.
stage_release() {
    bash scripts/release.sh
    bash scripts/release_check.sh
}

# Each stage runs in a subshell of its own with errexit on. It is called as a plain command,
# never inside an && or || list or an if, where bash would ignore errexit in everything it calls.
run_one() { # name, builds...
    local name=$1 build
    shift
    for build in "$@"; do built "$build"; done
    "stage_${name//-/_}"
}

status=0
beside_names=()
for row in "${stage_table[@]}"; do
    name=$(field "$row" 1)
    is_chosen "$name" || continue
    read -r -a needs <<<"$(field "$row" 2)"
    title=$(field "$row" 4)
    set +e
    if [ "$(field "$row" 3)" = beside ]; then
        (
            set -e
            run_one "$name" "${needs[@]}"
        ) >"$logs/stage-$name.log" 2>&1 &
        beside_pids+=($!)
        beside_names+=("$name|$title|$SECONDS")
        set -e
        continue
    fi
    start=$SECONDS
    echo "== $title"
    (
        set -e
        run_one "$name" "${needs[@]}"
    )
    result=$?
    set -e
    [ "$result" -eq 0 ] || status=1
    echo "-- $title took $((SECONDS - start)) s"
done
for i in "${!beside_pids[@]}"; do
    IFS='|' read -r name title start <<<"${beside_names[$i]}"
    echo "== $title (run beside the others)"
    result=0
    wait "${beside_pids[$i]}" || result=$?
    cat "$logs/stage-$name.log"
    [ "$result" -eq 0 ] || status=1
    echo "-- $title took $((SECONDS - start)) s"
done
wait "$lane_pid" || status=1

[ $status -eq 0 ] && echo "all test runs passed" || echo "some test runs FAILED"
exit $status
