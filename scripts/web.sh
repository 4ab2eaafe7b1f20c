#!/usr/bin/env bash
# Builds build-web/koch.html with emscripten from the same sources and CMake project: one file
# that holds the program and its page, opened from disk in a browser with no server.
#   scripts/web.sh        the page
#   scripts/web.sh tests  the same, and installs what the web tests need (a headless browser)
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-page}" in
page) purpose=web ;;
tests) purpose=web-test ;;
*)
    echo "usage: scripts/web.sh [tests]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh "$purpose"

# emcc's tools are node scripts that need Debian's node modules (acorn among them), which a
# node installed from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p build-web
log=build-web/build.log
jobs=$(nproc)
[ "$jobs" -gt 3 ] && jobs=3

echo "web.sh: configuring build-web"
# The web preset: Debian's emscripten toolchain file, the program alone, optimised.
cmake --preset web >"$log" 2>&1 || {
    cat "$log" >&2
    exit 1
}
echo "web.sh: building build-web/koch.html"
cmake --build --preset web -j "$jobs" >>"$log" 2>&1 || {
    cat "$log" >&2
    exit 1
}
echo "web.sh: built build-web/koch.html ($(stat -c %s build-web/koch.html) bytes)"
