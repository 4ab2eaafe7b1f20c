#!/usr/bin/env bash
# Cross-builds build-windows/koch.exe, a 64-bit Windows console program, with mingw-w64 from the
# same sources and CMake project, linked statically so that it runs as one file. SDL2, zlib,
# libpng and GoogleTest are built once per machine from Debian's own source packages into a
# cache outside the clone (scripts/windows_deps.sh), keyed by their versions and the toolchain, and reused by every
# later run and clone; nothing prebuilt is downloaded.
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
# A build folder made with the tests keeps them when koch.exe alone is asked for (as the release
# archives do after the test command's Windows stage), so that neither reconfigures the other's.
if [ "$tests" = OFF ] && grep -qs '^KOCH_TESTS:BOOL=ON$' build-windows/CMakeCache.txt; then
    tests=ON purpose=windows-test
fi
bash scripts/setup.sh "$purpose"

root=$PWD/build-windows
toolchain=$PWD/cmake/mingw-w64.cmake
jobs=$(nproc)
mkdir -p "$root"

source scripts/windows_deps.sh
sdl2_prefix=$(windows_sdl2 "$toolchain" "$jobs")
zlib_prefix=$(windows_zlib "$toolchain" "$jobs")
libpng_prefix=$(windows_libpng "$toolchain" "$jobs" "$zlib_prefix")
gtest_prefix=""
[ "$tests" = OFF ] || gtest_prefix=$(windows_gtest "$toolchain" "$jobs")

# The unit tests run under wine's loader through CTest.
emulator=()
if [ "$tests" = ON ]; then
    source scripts/wine.sh
    emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR="$(wine_loader)")
fi

echo "Building build-windows/koch.exe"
# The windows preset (build-windows, the toolchain file), with the libraries' places on top.
cmake --preset windows -DKOCH_TESTS="$tests" -DSDL2_DIR="$sdl2_prefix/lib/cmake/SDL2" \
    -DPNG_LIBRARY="$libpng_prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$libpng_prefix/include" \
    -DZLIB_LIBRARY="$zlib_prefix/lib/libzlibstatic.a" -DZLIB_INCLUDE_DIR="$zlib_prefix/include" \
    ${gtest_prefix:+-DGTest_DIR="$gtest_prefix/lib/cmake/GTest"} "${emulator[@]}" >/dev/null
cmake --build --preset windows -j"$jobs" >/dev/null
