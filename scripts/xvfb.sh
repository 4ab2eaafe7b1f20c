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
