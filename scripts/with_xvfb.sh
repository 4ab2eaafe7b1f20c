#!/usr/bin/env bash
# Runs a command with DISPLAY on a private Xvfb, so that window tests never reach a desktop:
#   scripts/with_xvfb.sh ctest --preset optimised-window
set -euo pipefail
[ $# -gt 0 ] || {
    echo "usage: scripts/with_xvfb.sh command [argument...]" >&2
    exit 2
}
source "$(dirname "$0")/xvfb.sh"
start_private_xvfb
"$@"
