#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that a purpose needs, skipping those already present.
#   scripts/setup.sh run     what building and running the program needs
#   scripts/setup.sh test    that, plus the test suite, sanitizer and fuzzing builds and the soak run
#   scripts/setup.sh bench   that, plus the benchmarks
#   scripts/setup.sh windows       the cross-build of koch.exe (mingw-w64)
#   scripts/setup.sh windows-test  that, plus wine and GoogleTest's sources for its tests
#   scripts/setup.sh release       the release archives and their checks: zip, the Debian
#                                  package tools, wrestool for the exe's resources
#   scripts/setup.sh web           the page for the browser (emscripten)
#   scripts/setup.sh web-test      that, plus the browsers, their drivers and an X server for its
#                                  tests
set -euo pipefail

purpose=${1:-run}
# The program: a compiler, CMake and SDL2. The window tests and the window benchmark drive real
# windows on a private Xvfb through Xlib and XTest; the drawing benchmark compares with cairo,
# found through pkg-config. The test command also builds the benchmarks (without running them),
# so it needs what they need; the fuzzer needs clang. The window-move tests run a window manager
# (openbox) on their Xvfb, as half the soak run's sessions do; the progress line's test reads a
# terminal's screen back through tmux. The sanitizer and check builds link with lld.
# libpng writes the finished picture of --save; the program's icon is drawn from its SVG
# drawings at build time (rsvg-convert, icotool). The presets build with Ninja.
packages=(build-essential cmake ninja-build libsdl2-dev libpng-dev librsvg2-bin icoutils)
x_driving=(xvfb libx11-dev libxtst-dev)
bench_only=(pkg-config libcairo2-dev)
# The benchmark of the draw in the browser against the native one.
browser_bench=(emscripten chromium chromium-driver python3-selenium)
case "$purpose" in
run) ;;
test) packages+=(libgtest-dev "${x_driving[@]}" "${bench_only[@]}" clang lld openbox tmux) ;;
bench) packages+=("${x_driving[@]}" "${bench_only[@]}" "${browser_bench[@]}") ;;
windows) packages+=(g++-mingw-w64-x86-64-posix) ;;
windows-test) packages+=(g++-mingw-w64-x86-64-posix wine64 libgtest-dev) ;;
# CPack's Debian packages read their dependencies through dpkg-shlibdeps, which finds the ELF
# files with file(1); lintian and desktop-file-validate check the package and its menu entry.
release) packages+=(g++-mingw-w64-x86-64-posix zip unzip dpkg-dev file icoutils lintian
    desktop-file-utils) ;;
# The page is built with emscripten alone: no SDL, no native compiler beyond CMake's needs.
web) packages=(cmake ninja-build emscripten) ;;
# WebKit's driver brings MiniBrowser; Firefox has no driver here and is driven on the X server
# with xdotool, its screen read back through python3-xlib.
web-test) packages=(cmake ninja-build emscripten chromium chromium-driver python3-selenium webkit2gtk-driver
    firefox-esr xvfb xdotool python3-xlib) ;;
*)
    echo "usage: scripts/setup.sh run|test|bench|windows|windows-test|release|web|web-test" >&2
    exit 2
    ;;
esac

# One query for every package: the test command asks for each purpose several times over.
installed=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
    awk '/ install ok installed$/ { print $1 }' || true)$'\n'
missing=()
for p in "${packages[@]}"; do
    [[ $installed == *$'\n'"$p"$'\n'* ]] || missing+=("$p")
done
# clang's sanitizer and fuzzer runtimes come in their own package on Debian 12.
if [ "$purpose" = test ] && ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a \
    >/dev/null 2>&1; then
    missing+=(libclang-rt-dev)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# A package that this release does not have (the runtime package on Ubuntu, where clang ships
# it) is dropped rather than failing the whole install.
available=()
for p in "${missing[@]}"; do
    if apt-cache show "$p" >/dev/null 2>&1; then available+=("$p"); else echo "skipping $p: not in this release"; fi
done
$sudo apt-get install -y -qq --no-install-recommends "${available[@]}" >/dev/null
