#!/usr/bin/env bash
# Runs a window test on an X server of its own: with KOCH_DISPLAY_SLOTS, a folder holding one
# file per private server, named after its display number (scripts/xvfb.sh
# start_display_slots), the test takes the first server whose file no other test has locked and
# holds it while it runs. Without it the test runs on DISPLAY as it is, and the window presets
# run their tests one at a time.
set -euo pipefail
[ -n "${KOCH_DISPLAY_SLOTS:-}" ] || exec "$@"

# ctest runs no more tests at once than there are servers, so a server is free at once or as
# soon as the test before it has ended; the bound keeps a fault in that from becoming a hang.
for ((try = 0; try < 600; try++)); do
    for slot in "$KOCH_DISPLAY_SLOTS"/*; do
        exec 9>"$slot"
        if flock -n 9; then
            export DISPLAY=":${slot##*/}"
            # The test runs as a child without the lock's descriptor, so that no program that it
            # starts and leaves behind can hold the server after it, and with this script's
            # standard input, which a background command would not get; a signal to end this
            # script goes on to the test.
            "$@" 9>&- <&0 &
            test_pid=$!
            trap 'kill "$test_pid" 2>/dev/null || true' TERM INT HUP
            wait "$test_pid" || exit $?
            exit 0
        fi
        exec 9>&-
    done
    sleep 0.1
done
echo "on_display.sh: no server of $KOCH_DISPLAY_SLOTS came free within a minute" >&2
exit 1
