#!/usr/bin/env bash
# Runs a window test on the X server that ctest gave it: with ctest's list of resources
# (scripts/xvfb.sh start_display_slots), each test that needs an X server holds one "displays"
# slot, whose id dN names display :N. Without one, the test runs on DISPLAY as it is, and the
# window presets run their tests one at a time.
set -euo pipefail
if [ -n "${CTEST_RESOURCE_GROUP_COUNT:-}" ]; then
    slot=${CTEST_RESOURCE_GROUP_0_DISPLAYS:?a window test holds a displays slot}
    id=${slot#id:}
    id=${id%%,*}
    export DISPLAY=":${id#d}"
fi
exec "$@"
