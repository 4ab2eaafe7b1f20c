#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, each configuration through its CMake preset in
# a build directory of its own (CMakePresets.json): the plain build, the Windows build under
# wine, the web page in headless Chromium, the suite again under AddressSanitizer with
# UndefinedBehaviorSanitizer, the threaded and window tests under ThreadSanitizer, a short soak
# run of whole sessions, a short fuzzing run of the engine, and the release archives, checked and
# the Debian package installed, run and removed. The plain build holds the benchmarks too, whose
# short run checks that their pages agree; the headless-only configuration is built, not run, so
# that it cannot break unseen.
#
# The builds run one after another in a background lane at low priority, while the foreground
# runs the suite of each build as soon as it is there: the window tests take turns on one X
# server and mostly wait on it, so a compile fills the cores that they leave idle. A stage is a
# build_NAME function named in `builds` (when it has a build of its own) and a stage function
# given to run_stage, which waits for its build with `built NAME`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)
logs=$PWD/build-logs
rm -rf "$logs"
mkdir -p "$logs"

# The window tests move the pointer and type keys through the X server, so they always get a
# private Xvfb rather than a desktop's display, and they run one at a time.
source scripts/xvfb.sh
start_private_xvfb
source scripts/wine.sh

# --- the background lane's builds, one function each ---

build_preset() { # preset, extra cmake arguments...
    local preset=$1
    shift
    cmake --preset "$preset" "$@" >/dev/null && cmake --build --preset "$preset" -j"$jobs" >/dev/null
}

# Built at -O0 without debug information, which compiles fastest: what is checked of it is that
# it still builds.
quick_build=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0)
build_release() { build_preset release; }
build_asan() { build_preset asan; }
build_tsan() { build_preset tsan; }
# koch.exe and the unit tests that need no X server, cross-built.
build_windows() { bash scripts/windows.sh tests; }
# build-web/koch.html, with emscripten.
build_web() { bash scripts/web.sh tests; }
build_fuzz() { build_preset fuzz; }
build_headless() { build_preset headless "${quick_build[@]}"; }
# The program alone, for the Debian package of the release stage.
build_package() { build_preset package; }

builds=(release windows web asan tsan fuzz headless package)

# Each build's status and time land in build-logs/NAME.status and NAME.seconds, its output in
# NAME.log.
build_lane() {
    renice -n 10 "$BASHPID" >/dev/null
    local name start result
    for name in "${builds[@]}"; do
        start=$SECONDS
        result=0
        "build_$name" >"$logs/$name.log" 2>&1 || result=$?
        echo $((SECONDS - start)) >"$logs/$name.seconds"
        echo "$result" >"$logs/$name.status"
    done
}
build_lane &
lane_pid=$!
fuzz_pid=""
trap 'kill "$lane_pid" ${fuzz_pid:+"$fuzz_pid"} 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT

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
# preset the window tests one at a time.
run_suite() { # preset
    ctest --preset "$1" -j"$jobs" && ctest --preset "$1-window"
}

# --- the foreground's stages, one function each ---

stage_plain() {
    built release && run_suite release
}

stage_asan() {
    built asan && run_suite asan
}

stage_tsan() {
    built tsan && ctest --preset tsan -j"$jobs" && ctest --preset tsan-window
}

# The unit tests of koch.exe under wine, then the plain build's end-to-end tests driving koch.exe
# under wine. All on an Xvfb of its own, larger than the other stages' one: the display-scale
# cases open windows of up to 1280 x 960 with their frames, and wine's session takes the
# display's size from the screen it starts on. Wine is started afresh between them: after the
# unit tests in a newly made prefix, koch.exe at times shows no window within the tests' wait.
stage_windows() (
    built windows && start_private_xvfb 1920x1480x24 && start_private_wine || exit 1
    trap 'stop_private_wine; kill "$xvfb_pid" 2>/dev/null || true' EXIT
    ctest --preset windows -j"$jobs" && stop_private_wine && start_private_wine &&
        ctest --preset wine
)

# The page opened from disk in headless Chromium and driven with the browser's own input events,
# against the pages that the plain build's engine draws.
stage_web() {
    built web && ctest --preset web
}

# Random whole sessions from a fixed seed, each ending checked against the documented one: the
# plain and both sanitizer builds, each on a private Xvfb with or without a window manager, and a
# quarter as many of koch.exe under wine and of the page in headless Chromium.
stage_soak() {
    built asan && built tsan && built windows && built web &&
        bash scripts/soak.sh "${KOCH_SOAK_SESSIONS:-40}" --seed 340
}

# dist/ made by scripts/release.sh and each archive checked; the Debian package is installed with
# apt-get, its program run (the version and the dialogue, by the plain build's end-to-end tests),
# and removed again.
stage_release() {
    bash scripts/release.sh && bash scripts/release_check.sh
}

# The fuzzer keeps one core busy for its minute while the window tests mostly wait on the X
# server, so it runs beside them: started in the background once its build is there, its output
# kept for its own stage.
start_fuzzing() {
    (built fuzz && bash scripts/fuzz.sh "${KOCH_FUZZ_SECONDS:-60}") >"$logs/fuzzing.log" 2>&1 &
    fuzz_pid=$!
}

stage_fuzz() {
    local result=0
    wait "$fuzz_pid" || result=$?
    cat "$logs/fuzzing.log"
    return "$result"
}

stage_headless() {
    built headless
}

status=0
run_stage() { # title function
    local start=$SECONDS
    echo "== $1"
    "$2" || status=1
    echo "-- $1 took $((SECONDS - start)) s"
}

run_stage "plain build and suite" stage_plain
# Second, as its build is in the lane: its runs under wine mostly wait on wine and on the X
# server, which leaves the cores to the sanitizer builds.
run_stage "Windows build under wine" stage_windows
run_stage "the page in headless Chromium" stage_web
run_stage "AddressSanitizer + UndefinedBehaviorSanitizer" stage_asan
start_fuzzing
run_stage "ThreadSanitizer (threaded and window tests)" stage_tsan
run_stage "soak (a short run of random whole sessions)" stage_soak
run_stage "fuzzing the engine (bounded run)" stage_fuzz
run_stage "headless-only configuration (built, not run)" stage_headless
wait "$lane_pid" || status=1
# After the lane, whose Windows, web and package builds it reuses.
run_stage "release archives" stage_release

[ $status -eq 0 ] && echo "all test runs passed" || echo "some test runs FAILED"
exit $status
