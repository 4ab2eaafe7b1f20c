# Sourced: start_private_xvfb [WxHxDEPTH] starts an Xvfb on a free display number, with a
# screen of 1280x1024x24 unless given, exports DISPLAY for it and stops it when the calling
# shell exits.
start_private_xvfb() {
    local screen=${1:-1280x1024x24}
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    if ! read -r -t 10 number <"$fifo"; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
}

# Sourced: start_display_slots COUNT DIR starts COUNT more private Xvfb servers of 1280x1024x24
# and makes DIR with one empty file per server, named after its display number: with
# KOCH_DISPLAY_SLOTS=DIR, the window tests that ctest runs side by side each take a server of
# their own (tests/support/on_display.sh locks its file while the test runs). DISPLAY stays as it
# was; the servers' process ids are in display_pids, for the caller to stop.
start_display_slots() {
    local count=$1 dir=$2 i number fifo
    display_pids=()
    mkdir -p "$dir"
    for ((i = 0; i < count; i++)); do
        fifo=$(mktemp -u)
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
        display_pids+=($!)
        if ! read -r -t 10 number <"$fifo"; then
            rm -f "$fifo"
            echo "Xvfb did not start" >&2
            return 1
        fi
        rm -f "$fifo"
        : >"$dir/$number"
    done
}
