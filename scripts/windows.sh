#!/usr/bin/env bash
# Cross-builds build-windows/koch.exe, a 64-bit Windows console program, with mingw-w64 from the
# same sources and CMake project, linked statically so that it runs as one file. SDL2 is built
# once from Debian's own source package into build-windows/deps and reused by later runs;
# nothing prebuilt is downloaded.
#   scripts/windows.sh        koch.exe
#   scripts/windows.sh tests  that, plus the unit tests that need no X server, for Windows
#                             (scripts/test.sh runs them under wine)
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-program}" in
program) tests=OFF purpose=windows ;;
tests) tests=ON purpose=windows-test ;;
*)
    echo "usage: scripts/windows.sh [tests]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh "$purpose"

root=$PWD/build-windows
deps=$root/deps
toolchain=$PWD/cmake/mingw-w64.cmake
jobs=$(nproc)
mkdir -p "$root"

# The machine's own apt sources as deb-src entries, in both formats that apt reads: one-line
# entries of sources.list and *.list, and deb822 stanzas of *.sources. Disabled stanzas and
# comments are left out.
write_source_lists() { # directory
    local dir=$1 file
    : >"$dir/machine.list"
    : >"$dir/machine.sources"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" { $1 = "deb-src"; print }' "$file" >>"$dir/machine.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() {
                 if (has_deb && !disabled) { print stanza; print "" }
                 stanza = ""; has_deb = 0; disabled = 0
             }
             /^[ \t]*#/ { next }
             /^[ \t]*$/ { flush(); next }
             tolower($1) == "types:" {
                 for (i = 2; i <= NF; ++i) if ($i == "deb") has_deb = 1
                 $0 = "Types: deb-src"
             }
             tolower($1) == "enabled:" && tolower($2) == "no" { disabled = 1 }
             { stanza = stanza (stanza == "" ? "" : "\n") $0 }
             END { flush() }' "$file" >>"$dir/machine.sources"
    done
    if [ ! -s "$dir/machine.list" ] && [ ! -s "$dir/machine.sources" ]; then
        echo "windows.sh: no deb entries in this machine's apt sources to fetch SDL2's sources from" >&2
        return 1
    fi
}

# Debian's SDL2 source package (the version behind libsdl2-dev), fetched through a private
# source list and state folder, so that the machine's apt configuration is never touched. apt
# checks the signature of the index that the files' checksums come from.
fetch_sdl2_source() { # directory to unpack into
    local target=$1 apt=$root/apt
    rm -rf "$apt"
    mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/download"
    write_source_lists "$apt/sources"
    local options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
    # As root, apt would hand the downloads to its unprivileged user, who cannot write here.
    [ "$(id -u)" -ne 0 ] || options+=(-o APT::Sandbox::User=root)
    echo "Fetching SDL2's Debian source package"
    apt-get "${options[@]}" -qq update
    (cd "$apt/download" && apt-get "${options[@]}" -qq source --download-only libsdl2)
    rm -rf "$target"
    dpkg-source --no-check -x "$apt"/download/libsdl2_*.dsc "$target" >/dev/null
}

sdl2_config=$deps/lib/cmake/SDL2/SDL2Config.cmake
if [ ! -f "$sdl2_config" ]; then
    fetch_sdl2_source "$root/sdl2-src"
    echo "Building SDL2 for Windows (static; once)"
    # Only the video, events and timer parts that the program uses.
    cmake -S "$root/sdl2-src" -B "$root/sdl2-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF >"$root/sdl2-configure.log"
    cmake --build "$root/sdl2-build" -j"$jobs" >"$root/sdl2-build.log"
    cmake --install "$root/sdl2-build" >/dev/null
fi

gtest_config=$deps/lib/cmake/GTest/GTestConfig.cmake
if [ "$tests" = ON ] && [ ! -f "$gtest_config" ]; then
    echo "Building GoogleTest for Windows from /usr/src/googletest (once)"
    cmake -S /usr/src/googletest -B "$root/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF \
        >"$root/gtest-configure.log"
    cmake --build "$root/gtest-build" -j"$jobs" >"$root/gtest-build.log"
    cmake --install "$root/gtest-build" >/dev/null
fi

# The unit tests run under wine's loader through CTest.
emulator=()
if [ "$tests" = ON ]; then
    source scripts/wine.sh
    emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR="$(wine_loader)")
fi

echo "Building build-windows/koch.exe"
cmake -S . -B "$root" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DKOCH_TESTS="$tests" -DKOCH_WERROR=ON -DSDL2_DIR="$(dirname "$sdl2_config")" \
    -DGTest_DIR="$(dirname "$gtest_config")" "${emulator[@]}" >/dev/null
cmake --build "$root" -j"$jobs" >/dev/null
